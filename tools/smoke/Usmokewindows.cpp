#include "Usmokewindows.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "model/Ulngstrings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

std::unique_ptr<QWidget> MakeQuestion(TSmokeContext &)
{
    auto question = std::make_unique<TfQuestion>();
    question->lbQuestion->setText(Msg(174));
    question->lbExplanation->setText(Msg(210));
    const QScreen *screen = QGuiApplication::primaryScreen();
    question->LayoutForScreen(screen ? screen->geometry().width() : 1280);
    return question;
}

std::unique_ptr<QWidget> MakeHelp(TSmokeContext &c)
{
    auto help = std::make_unique<TfHelp>();
    help->LoadHelp(QStringLiteral("fCompoSetting"), c.dm.Settings.LangId);
    help->resize(420, 520);
    return help;
}

} // namespace

const std::vector<TSmokeWindow> &SmokeWindows()
{
    static const std::vector<TSmokeWindow> windows = {
        {QStringLiteral("fQuestion"), QStringLiteral("fQuestion"), MakeQuestion},
        {QStringLiteral("fHelp"), QStringLiteral("fHelp"), MakeHelp},
    };
    return windows;
}

void FillSampleData(TDM &dm)
{
    TSizeHelper size;
    size.Set(8, 2, dtRectSingle, eBoardType(0), false);
    dm.Document.ResetToSize(size, cmAutomatic);
    const int pixels = static_cast<int>(dm.Composition.Size.PixelCount());
    const int width = dm.Composition.Size.widthPx;
    for (int spot = 0; spot < 3; ++spot) {
        if (spot > 0)
            dm.Document.AddSpot();
        std::vector<TFrm> frames;
        for (int f = 0; f < 4 + spot; ++f) {
            TFrm frame(pixels, 100 + 50 * static_cast<uint32_t>(f));
            for (int i = 0; i < pixels; ++i) // diagonal bands of every level
                frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>(((i % width) + i / width + 4 * f) / 4 % 16);
            frames.push_back(std::move(frame));
        }
        dm.Document.AppendFrames(spot, frames);
    }
    dm.Document.ClearChangeFlags();

    std::vector<TVX5Display> displays(2);
    displays[0].Name = QStringLiteral("Entrance");
    displays[0].IP = QStringLiteral("127.0.0.1");
    displays[0].SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    displays[1].Name = QStringLiteral("Pharmacy cross");
    displays[1].IP = QStringLiteral("127.0.0.2");
    displays[1].SetKind(3, 3, dtCrossDouble, eBoardType(0), false);
    dm.DisplayList.AppendAll(std::move(displays));
}
