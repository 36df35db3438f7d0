#pragma once
// The bytes a record writes to a composition file, for comparing with expected bytes.

#include "model/Ustreams.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace vx5test {

// What the record's SaveToStream writes; a write that reports failure fails the test.
template <class TRecord>
QByteArray SavedBytes(const TRecord &record)
{
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    EXPECT_TRUE(record.SaveToStream(out));
    return bytes;
}

} // namespace vx5test
