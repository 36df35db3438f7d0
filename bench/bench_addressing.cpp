// The addressing grid on a large and a ten times smaller display: 65,536 boards (256 x 256)
// against 6,554 boards (113 x 58). Every operation must grow linearly; the ratio of the two
// median times of each (over five repetitions) is printed at the end (about 10 is linear;
// the aim is at most 11).
//
// Operations: SetDisplay (copy and fill), StoreGrid, ValidateAddresses (a full walk: half
// the cells incomplete, every port outside 0..7 so no port's capacity stops it), copying and
// pasting the whole grid, exporting the addressing file and importing it.
//
// Painting: one paint of the addressing window's grid view filling a 1600 x 1000 window
// (the large grid, scrolled to its middle) against drawing the same cell rectangles and
// texts with a plain QPainter; the ratio is printed at the end (the aim is at most 2).
#include <benchmark/benchmark.h>

#include "devices/Uaddressgrid.h"
#include "devices/windows/Uaddressgridview.h"
#include "platform/Ufileio.h"
#include "support/BenchProgram.h"
#include "support/RunRecorder.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <map>
#include <string>

namespace {

constexpr int SmallWidth = 113;
constexpr int SmallHeight = 58;
constexpr int LargeSide = 256;

// Ports 0..7, or with damaged ports every board outside 0..7.
TVX5Display MakeDisplay(int boards, bool damagedPorts)
{
    TVX5Display d;
    if (boards > SmallWidth * SmallHeight)
        d.SetKind(LargeSide, LargeSide, 0, 0, false);
    else
        d.SetKind(SmallWidth, SmallHeight, 0, 0, false);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        TBoard &b = d.boards[i];
        b.address = i % 2 == 0 ? QStringLiteral("%1").arg(i % 0xFFFF, 4, 16, QLatin1Char('0')).toUpper()
                               : QStringLiteral("12");
        b.port = damagedPorts ? 8 : static_cast<uint8_t>(i % 8);
    }
    return d;
}

const TVX5Display &Display(int boards, bool damagedPorts = false)
{
    static std::map<std::pair<int, bool>, TVX5Display> displays;
    const std::pair key(boards, damagedPorts);
    auto it = displays.find(key);
    if (it == displays.end())
        it = displays.emplace(key, MakeDisplay(boards, damagedPorts)).first;
    return it->second;
}

TAddressGrid Grid(int boards, bool damagedPorts = false)
{
    TAddressGrid grid;
    grid.SetDisplay(Display(boards, damagedPorts));
    return grid;
}

int Boards(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

void BM_SetDisplay(benchmark::State &state)
{
    const TVX5Display &display = Display(Boards(state));
    for (auto _ : state) {
        TAddressGrid grid;
        grid.SetDisplay(display);
        benchmark::DoNotOptimize(grid.Columns());
    }
}

void BM_StoreGrid(benchmark::State &state)
{
    TAddressGrid grid = Grid(Boards(state));
    for (auto _ : state) {
        grid.StoreGrid();
        benchmark::DoNotOptimize(grid.GetDisplay().boards.data());
    }
}

void BM_ValidateAddresses(benchmark::State &state)
{
    const TAddressGrid grid = Grid(Boards(state), true);
    for (auto _ : state) {
        const TAddressCheck check = grid.ValidateAddresses();
        benchmark::DoNotOptimize(check.incomplete.size());
    }
}

void BM_CopyPasteAll(benchmark::State &state)
{
    TAddressGrid grid = Grid(Boards(state));
    grid.SelectAll();
    for (auto _ : state) {
        const QString text = grid.CopySelection();
        grid.PasteSelection(text);
        benchmark::DoNotOptimize(text.size());
    }
}

void BM_Export(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.krvvx5a"));
    TAddressGrid grid = Grid(Boards(state));
    for (auto _ : state) {
        TSystemError error;
        if (!grid.ExportFile(path, &error))
            state.SkipWithError(std::strerror(error.code));
    }
}

void BM_Import(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.krvvx5a"));
    TAddressGrid grid = Grid(Boards(state));
    TSystemError error;
    if (!grid.ExportFile(path, &error))
        state.SkipWithError(std::strerror(error.code));
    for (auto _ : state) {
        const TAddressFileRead read = ImportAddressingFile(grid, path);
        if (read.outcome != TAddressFileRead::afBoards)
            state.SkipWithError("import failed");
    }
}

// ---- painting ----

constexpr int PaintWidth = 1600;
constexpr int PaintHeight = 1000;

// The view over the large grid, a window-filling viewport, scrolled to the middle.
TAddressGridView &PaintedView()
{
    static TAddressGrid grid = Grid(LargeSide * LargeSide);
    static TAddressGridView *view = [] {
        auto *v = new TAddressGridView(grid);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setFrameShape(QFrame::NoFrame);
        v->resize(PaintWidth, PaintHeight);
        v->setAttribute(Qt::WA_DontShowOnScreen);
        v->show(); // lays the viewport out at the window's size
        QCoreApplication::processEvents();
        grid.Select({100, 100, 104, 110});
        v->horizontalScrollBar()->setValue(90);
        v->verticalScrollBar()->setValue(90);
        return v;
    }();
    return *view;
}

void BM_PaintGrid(benchmark::State &state)
{
    TAddressGridView &view = PaintedView();
    QImage image(PaintWidth, PaintHeight, QImage::Format_ARGB32_Premultiplied);
    const QRect area(0, 0, PaintWidth, PaintHeight);
    for (auto _ : state) {
        QPainter p(&image);
        view.Paint(p, area);
    }
}

// The same rectangles and texts drawn without the view: every visible cell filled with its
// colour and its text centred in it.
void BM_PaintPlain(benchmark::State &state)
{
    TAddressGridView &view = PaintedView();
    QImage image(PaintWidth, PaintHeight, QImage::Format_ARGB32_Premultiplied);
    TAddressGrid grid = Grid(LargeSide * LargeSide);
    grid.Select({100, 100, 104, 110});
    struct TCell
    {
        QRect rect;
        QColor colour;
        QString text;
    };
    std::vector<int> columns{0};
    for (int c = view.LeftColumn(); c <= grid.Columns() && view.CellRect(c, 0).left() < PaintWidth; ++c)
        columns.push_back(c);
    std::vector<int> rows{0};
    for (int r = view.TopRow(); r <= grid.Rows() && view.CellRect(0, r).top() < PaintHeight; ++r)
        rows.push_back(r);
    std::vector<TCell> cells;
    for (const int r : rows)
        for (const int c : columns)
            cells.push_back({view.CellRect(c, r), QColor::fromRgb(grid.CellLook(c, r).background), grid.CellText(c, r)});
    const QFont font = view.font();
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setFont(font);
        for (const TCell &cell : cells) {
            p.fillRect(cell.rect, cell.colour);
            p.setPen(Qt::black);
            p.drawText(cell.rect, Qt::AlignCenter, cell.text);
        }
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}

const char *const Names[] = {"BM_SetDisplay", "BM_StoreGrid", "BM_ValidateAddresses", "BM_CopyPasteAll", "BM_Export",
                             "BM_Import"};

void Register()
{
    void (*functions[])(benchmark::State &) = {BM_SetDisplay, BM_StoreGrid, BM_ValidateAddresses,
                                               BM_CopyPasteAll, BM_Export,    BM_Import};
    for (size_t i = 0; i < std::size(Names); ++i)
        benchmark::RegisterBenchmark(Names[i], functions[i])
            ->Arg(SmallWidth * SmallHeight)
            ->Arg(LargeSide * LargeSide)
            ->Repetitions(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PaintGrid", BM_PaintGrid)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PaintPlain", BM_PaintPlain)->Repetitions(5)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    vx5bench::DrawOffscreenUnlessAsked();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Register();
    vx5bench::TRunRecorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string small = "/" + std::to_string(SmallWidth * SmallHeight);
    const std::string large = "/" + std::to_string(LargeSide * LargeSide);
    for (const char *name : Names) {
        const double a = reporter.MedianSeconds(std::string(name) + large);
        const double b = reporter.MedianSeconds(std::string(name) + small);
        if (a > 0 && b > 0)
            std::printf("%-22s 65,536 / 6,554 boards: %.2f\n", name, a / b);
    }
    const double grid = reporter.MedianSeconds("BM_PaintGrid/");
    const double plain = reporter.MedianSeconds("BM_PaintPlain/");
    if (grid > 0 && plain > 0)
        std::printf("%-22s grid view / plain painter: %.2f\n", "BM_PaintGrid", grid / plain);
    return 0;
}
