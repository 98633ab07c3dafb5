// Damaged and hostile skin files: mutated copies of the shipped skins, broken skin images and
// random bytes are loaded, every frame they define is painted and menus are laid out,
// painted and asked for their hits, hot spots and anchors. Nothing may crash or raise
// anything but the docklet's own error; the slowest case is printed for the curious.
#include "QxError.h"
#include "QxFuzzSeed.h"
#include "QxGdiPlus.h"
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuView.h"
#include "QxMenus.h"
#include "QxMenuSkinFiles.h"
#include "QxTempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using qxtest::TempFolder;

namespace {

const int32_t kExtremes[] = {0, -1, 1, 2, 3, 7, 255, 256, 4096, 65535, 100000, -100000, INT32_MIN, INT32_MAX, 999999999};

const wchar_t* const kVocabulary[] = {
    L"[Strings]", L"[Skin Image]", L"[Areas]", L"[Frames]", L"[Frame 1]", L"[Frame 2]", L"[Menu Metrics]",
    L"[Menu Backgrounds]", L"[Menu Shared Frames]", L"[Menu Text]", L"Number Of Strings", L"String 1",
    L"File Name", L"Number Of Areas", L"Area 1", L"Area 2", L"Number Of Frames", L"Frame Limits",
    L"Number Of Elements", L"Element 1", L"Element 2", L"Item Height", L"Transparency", L"Background Normal",
    L"Background Left Top", L"Frame Separator", L"Font", L"Normal Text Color RGBA", L"Text Shadow Width",
    L"Image Size", L"Image Border Left", L"Text Borders", L"Background Right Bottom", L"Menu Text", L"=", L",", L"\"", L" ", L"\x5B8B\x4F53", L"-", L"\t", L"%22"};

class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : random_(seed) {}

    // Returns a uniform value from 0 to n - 1; n must be at least 1, which every caller keeps by
    // checking for empty lines or bytes first or by adding 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::wstring Number() {
        // One time in three a small value from -5 to 34 (Below(40) gives 0 to 39); otherwise one
        // of kExtremes.
        if (Below(3) == 0) return std::to_wstring(Below(40) - 5);
        return std::to_wstring(kExtremes[Below(static_cast<int>(std::size(kExtremes)))]);
    }

    // Replaces one number of the line, or appends one when it has none.
    void ChangeNumber(std::wstring& line) {
        // Collects where each run of digits begins: for "Area 1 = 12,-3" the starts are 5, 9 and
        // 13.
        std::vector<size_t> starts;
        for (size_t i = 0; i < line.size(); ++i)
            if (iswdigit(line[i]) && (i == 0 || !iswdigit(line[i - 1]))) starts.push_back(i);
        // A line without digits gets ",N" appended, so a bare key or header gains a value.
        if (starts.empty()) {
            line += L"," + Number();
            return;
        }
        size_t start = starts[static_cast<size_t>(Below(static_cast<int>(starts.size())))];
        // Takes a leading minus into the run, so start 13 above becomes 12 and "-3" is replaced
        // whole, not left as "-" before the new number.
        if (start > 0 && line[start - 1] == L'-') --start;
        // The run ends at the first character that is neither a digit nor '-'; at npos the rest of
        // the line is replaced.
        size_t end = line.find_first_not_of(L"-0123456789", start);
        line.replace(start, end == std::wstring::npos ? std::wstring::npos : end - start, Number());
    }

    std::wstring Garbage() {
        std::wstring text;
        int length = 1 + Below(12);
        for (int i = 0; i < length; ++i) {
            if (Below(4) == 0)
                text += kVocabulary[Below(static_cast<int>(std::size(kVocabulary)))];
            else
                text += static_cast<wchar_t>(Below(4) == 0 ? 1 + Below(0xD7FF) : 32 + Below(95));
        }
        return text;
    }

    void Mutate(std::vector<std::wstring>& lines) {
        // Applies 1 to 8 mutations. Changing a number has weight 3 of 7; deleting, duplicating,
        // inserting garbage and truncating have 1 of 7 each.
        int mutations = 1 + Below(8);
        for (int m = 0; m < mutations && !lines.empty(); ++m) {
            size_t i = static_cast<size_t>(Below(static_cast<int>(lines.size())));
            switch (Below(7)) {
                case 0: case 1: case 2: ChangeNumber(lines[i]); break;
                case 3: lines.erase(lines.begin() + static_cast<ptrdiff_t>(i)); break;
                case 4: lines.insert(lines.begin() + static_cast<ptrdiff_t>(i), lines[i]); break;
                // The insert position runs from 0 to size, so garbage can also land at the end of
                // the line.
                case 5: lines[i].insert(static_cast<size_t>(Below(static_cast<int>(lines[i].size()) + 1)), Garbage()); break;
                // Drops line i and everything after it; with i = 0 the file is emptied and the
                // loop stops.
                case 6: lines.resize(i); break;
            }
        }
    }

    std::vector<std::wstring> RandomSkin() {
        std::vector<std::wstring> lines;
        // Half of them get a row height, so that their loads go past the menu metrics.
        if (Below(2) == 0) lines = {L"[Menu Metrics]", L"Item Height = " + std::to_wstring(1 + Below(40))};
        // 0 to 59 lines. Headers stand alone; any other token becomes "token = N" plus 0 to 9 more
        // values, one in eight of them garbage.
        int count = Below(60);
        for (int i = 0; i < count; ++i) {
            std::wstring line = kVocabulary[Below(static_cast<int>(std::size(kVocabulary)))];
            if (line[0] != L'[') {
                line += L" = " + Number();
                for (int v = Below(10); v > 0; --v) line += L"," + (Below(8) == 0 ? Garbage() : Number());
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::string RandomBytes(int maxLength) {
        // The length runs from 0 to maxLength - 1, so an empty result is possible.
        std::string bytes(static_cast<size_t>(Below(maxLength)), '\0');
        for (char& c : bytes) c = static_cast<char>(Below(256));
        return bytes;
    }

    void Damage(std::string& bytes) {
        // Leaves an empty buffer alone, which also keeps Below(0) from being called below.
        if (bytes.empty()) return;
        switch (Below(3)) {
            // Truncates to a length strictly shorter than before, possibly zero.
            case 0: bytes.resize(static_cast<size_t>(Below(static_cast<int>(bytes.size())))); break;
            case 1:
                for (int n = 1 + Below(20); n > 0; --n)
                    bytes[static_cast<size_t>(Below(static_cast<int>(bytes.size())))] = static_cast<char>(Below(256));
                break;
            default: bytes = RandomBytes(2048); break;
        }
    }

private:
    std::mt19937 random_;
};

// Everything a menu does with a skin's frames, on a small canvas.
void PaintEverything(TQxMenuEngine& engine) {
    TQxGpBitmap canvas = QxCreateSurfaceBitmap(64, 48);
    TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
    // Targets are the full canvas, one starting left of it, zero size, negative size, x near
    // INT32_MAX so that x + 10 passes the int32 limit, and a width far beyond the canvas.
    const int32_t targets[][4] = {{0, 0, 64, 48}, {-5, 7, 30, 26}, {3, 3, 0, 0}, {10, 10, -40, -20},
                                  {INT32_MAX - 5, 0, 10, 10}, {0, 0, 70000, 3}};
    // Runs from -1 through FrameCount(), so one index below and one past the valid range are
    // painted and fitted too.
    for (int f = -1; f <= engine.FrameCount(); ++f) {
        for (const auto& t : targets) engine.PaintFrame(f, t[0], t[1], t[2], t[3], graphics.Get());
        int32_t w = 40, h = 30;
        engine.FitFrameSize(f, w, h);
        // Elements are only asked of frames inside the valid range.
        if (f >= 0 && f < engine.FrameCount())
            for (int e = 0; e < engine.ElementCount(f); ++e) {
                int32_t x = 0, y = 0, ew = w, eh = h;
                engine.ElementRect(f, e, x, y, ew, eh);
            }
    }
}

// Everything a menu window asks of the engine, for a short and a scrolling menu, laid out on
// the submenus' background and on none: sizes stay within the limit, and nothing fails.
void DriveMenus(TQxMenuEngine& engine) {
    TQxGpBitmap canvas = QxCreateSurfaceBitmap(64, 48);
    TQxGpGraphics graphics = QxGraphicsOf(canvas.Get());
    TQxGpBitmap picture = QxCreateSurfaceBitmap(16, 16);
    // One 16 by 16 picture shared by the odd entries; the bitmap is moved into the image.
    TQxMenuImage image(nullptr, ImageSourceFile, std::move(picture));
    for (int entries : {3, 20}) {
        TQxMenu menu(nullptr);
        for (int i = 0; i < entries; ++i) {
            auto* item = new TQxMenuItem(&menu);
            item->Kind = static_cast<TQxItemKind>(i % 4);
            item->Name = L"Entry \x83DC\x5355 " + std::to_wstring(i);
            item->Image = i % 2 ? &image : nullptr;
        }
        // int{} turns the enum into an int, so -1 (no background) and the normal background share
        // one initializer list.
        for (int background : {-1, int{QxBackgroundNormal}}) {
            TQxMenuView view = engine.LayoutMenu(graphics.Get(), background, menu);
            EXPECT_GE(view.Width, 0);
            EXPECT_LE(view.Width, TQxMenuLimits::MaxMenuSize);
            EXPECT_GE(view.Height, 0);
            EXPECT_LE(view.Height, TQxMenuLimits::MaxMenuSize);
            // Scrolls to the last page; with 20 entries and, say, 12 visible, FirstVisible becomes
            // 8.
            if (view.HasScrollRows) view.FirstVisible = entries - view.VisibleCount;
            engine.PaintMenu(graphics.Get(), background, menu, view, view.HasScrollRows ? QxHitScrollDown : 1, -3, 5);
            for (auto [x, y] : {std::pair{0, 0}, std::pair{view.Width / 2, view.Height / 2}, std::pair{INT32_MAX, INT32_MIN}})
                EXPECT_GE(engine.HitTest(x, y, menu, view), QxHitScrollDown);
            for (int corner = 0; corner < QxBackgroundCount; ++corner) {
                int32_t x = 0, y = 0;
                engine.MenuHotSpot(corner, view, x, y);
            }
            // Asks for anchors at entries 0, 7 and 14 of the long menu, and at entry 0 of the
            // short one.
            for (int i = 0; i < entries; i += 7) engine.SubmenuAnchor(view, i);
        }
    }
}

// Tallies for one test, printed by TearDown.
struct FuzzRun {
    int cases = 0;
    int failedLoads = 0;
    // Wall time of the single slowest Try, from load through DriveMenus.
    double slowestMs = 0;
};

class SkinFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GDI+ must be running before any canvas is created or painted.
        QxGdiPlusEnsureStarted();
        // Ticks per second, used to turn counter differences into milliseconds.
        QueryPerformanceFrequency(&frequency_);
    }

    void TearDown() override {
        std::printf("%d skins, %d refused, slowest load and paint %.1f ms\n", run_.cases, run_.failedLoads,
                    run_.slowestMs);
    }

    // Loads the skin file at path, which may fail only with the docklet's error, and paints it.
    void Try(const std::wstring& path) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        // A fresh engine for each case, so nothing from the previous skin carries over.
        TQxMenuEngine engine;
        try {
            engine.LoadSkin(path);
        } catch (const EQxError&) {
            ++run_.failedLoads;
            // A refused load must leave no areas, frames or skin strings behind: the three counts
            // together must be zero.
            EXPECT_EQ(engine.AreaCount() + engine.FrameCount() + engine.SkinStringCount(), 0);
        }
        // The engine is painted and driven even after a refused load.
        PaintEverything(engine);
        DriveMenus(engine);
        QueryPerformanceCounter(&end);
        // ms = 1000 * ticks / frequency; 2,500,000 ticks at 10,000,000 per second give 250 ms.
        run_.slowestMs = std::max(run_.slowestMs, 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                                                      static_cast<double>(frequency_.QuadPart));
        ++run_.cases;
    }

    TempFolder folder;
    FuzzRun run_;
    LARGE_INTEGER frequency_{};
};

// The shipped skins are read from the SKINS folder beside the test executable.
std::wstring ShippedSkins() { return qxtest::ExeFolder() + L"\\SKINS\\"; }

}  // namespace

TEST_F(SkinFuzzTest, MutatedShippedSkinsLoadOrFailCleanly) {
    for (const wchar_t* skin : {L"QxSkinMenuAqua.ini", L"QxSkinMenuDark.ini"}) {
        std::vector<std::wstring> original = qxtest::ReadUtf16Lines(ShippedSkins() + skin);
        // A file with more than 50 lines, so that the mutations work on a real skin.
        ASSERT_GT(original.size(), 50u);
        std::string image;
        // Each image named on a "File Name" line is copied next to mutated.ini; the name is the
        // text between the first two quotes.
        for (const std::wstring& line : original)
            if (line.rfind(L"File Name", 0) == 0) {
                std::wstring name = line.substr(line.find(L'"') + 1);
                name.erase(name.find(L'"'));
                image = qxtest::ReadBytes(ShippedSkins() + name);
                qxtest::WriteBytes(folder / name, image);
            }
        // Holds the bytes of the last image copied.
        ASSERT_FALSE(image.empty());
        // One fuzzer serves both skins, so the second skin gets a different run of mutations from
        // the first.
        Fuzzer fuzzer(qxtest::FuzzSeed(1));
        for (int i = 0; i < 120; ++i) {
            SCOPED_TRACE(i);
            // Every case starts from the unmutated original, so mutations never pile up across
            // cases.
            std::vector<std::wstring> lines = original;
            fuzzer.Mutate(lines);
            std::wstring path = folder / L"mutated.ini";
            qxtest::WriteUtf16Lines(path, lines);
            Try(path);
        }
    }
}

TEST_F(SkinFuzzTest, DamagedSkinImagesLoadOrFailCleanly) {
    std::vector<std::wstring> lines = qxtest::ReadUtf16Lines(ShippedSkins() + L"QxSkinMenuAqua.ini");
    std::string image = qxtest::ReadBytes(ShippedSkins() + L"QxSkinMenuAqua.png");
    for (std::wstring& line : lines)
        if (line.rfind(L"File Name", 0) == 0) line = L"File Name = \"damaged.png\"";
    std::wstring path = folder / L"damaged.ini";
    qxtest::WriteUtf16Lines(path, lines);
    Fuzzer fuzzer(qxtest::FuzzSeed(2));
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // Each damage starts from the intact image.
        std::string bytes = image;
        fuzzer.Damage(bytes);
        qxtest::WriteBytes(folder / L"damaged.png", bytes);
        Try(path);
    }
}

TEST_F(SkinFuzzTest, RandomSkinsAndRandomBytes) {
    Fuzzer fuzzer(qxtest::FuzzSeed(3));
    std::wstring path = folder / L"random.ini";
    // Each names a picture that loads, so that the loads go on to the sections after it.
    const std::vector<std::wstring> picture = qxtest::WriteSkinPicture(folder.Path() + L"\\", L"random.bmp");
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        // The picture lines come first and the random lines are appended after them.
        std::vector<std::wstring> lines = picture;
        std::vector<std::wstring> random = fuzzer.RandomSkin();
        lines.insert(lines.end(), random.begin(), random.end());
        qxtest::WriteUtf16Lines(path, lines);
        Try(path);
    }
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // The second part writes raw bytes, from 0 to 8191 of them, as the skin file itself.
        qxtest::WriteBytes(path, fuzzer.RandomBytes(8192));
        Try(path);
    }
}
