// The docklet inside a dock that exports none of the dock functions (this program exports
// nothing): every call is skipped, nothing is raised.
#include <gtest/gtest.h>

#include "QxMenuSodPlugin.h"
#include "SodPluginSdk.h"

namespace {

TEST(MissingDockFunctions, AreSkippedAndGiveEmptyAnswers) {
    HWND icon = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(SodPluginSdk::GetLabel(icon), "");
    EXPECT_EQ(SodPluginSdk::GetRootFolder(icon), "");
    SodPluginSdk::SetLabel(icon, "label");
    SodPluginSdk::SetImageFile(icon, "C:\\x.png");
    std::string path = "kept.png";
    EXPECT_FALSE(SodPluginSdk::BrowseForImage(nullptr, path));
    EXPECT_EQ(path, "kept.png");
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(SodPluginSdk::GetRect(icon, rect));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
}

TEST(MissingDockFunctions, WithoutTheIconRectangleTheMenuOpensAtThePointer) {
    ASSERT_TRUE(SetCursorPos(300, 400));
    POINT cursor{};
    GetCursorPos(&cursor);
    TQxMenuSodPlugin plugin(nullptr, nullptr, "", "");
    for (SIZE size : {SIZE{64, 48}, SIZE{63, 47}, SIZE{0, 0}}) {
        POINT anchor = plugin.MenuAnchor(size);
        EXPECT_EQ(anchor.x, cursor.x);
        EXPECT_EQ(anchor.y, cursor.y);
    }
}

}  // namespace
