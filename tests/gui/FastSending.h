#pragma once
// Sending windows of single commands without their waits: while a TFastSending lives, a
// sending window that comes up modally starts its command at once instead of after 500 ms
// and closes as soon as its command succeeded instead of a second later. One whose command
// failed is closed as the user would close it (its Close button), after its console was
// kept in Consoles(). The real window and sender run; only the two delays are skipped.

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <vector>

class TfSending;

namespace vx5test {

class TFastSending
{
public:
    TFastSending();
    ~TFastSending();
    TFastSending(const TFastSending &) = delete;
    TFastSending &operator=(const TFastSending &) = delete;

    // The console texts of every sending window that was closed here, in order.
    const std::vector<QStringList> &Consoles() const { return m_consoles; }
    // Sending windows that came up.
    int Windows() const { return m_windows; }

private:
    void Poll();

    QTimer m_poll;
    std::vector<QPointer<TfSending>> m_started;
    std::vector<QStringList> m_consoles;
    int m_windows = 0;
};

} // namespace vx5test
