// The sample configuration that ships with the docklet loads as a user gets it: every menu,
// link, picture and the folder menu work wherever the docklet folder lies.
#include "QxMenuEngine.h"
#include "QxMenuImages.h"
#include "QxMenuRootWindow.h"
#include "QxMenus.h"
#include "QxTempFiles.h"
#include "QxText.h"
#include "QxWin32.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <optional>
#include <string>

namespace {

// How long a file plays, read as the system's sound player reads it: a RIFF WAVE file with
// a PCM format chunk and a data chunk; none when it is not one.
std::optional<double> PcmWaveSeconds(const std::wstring& path) {
    HMMIO file = mmioOpenW(const_cast<wchar_t*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!file) return std::nullopt;
    std::optional<double> seconds;
    MMCKINFO riff{}, chunk{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    PCMWAVEFORMAT format{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    bool read = mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR &&
                mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
                mmioRead(file, reinterpret_cast<HPSTR>(&format), sizeof format) == sizeof format &&
                mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR;
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    read = read && mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
    if (read && format.wf.wFormatTag == WAVE_FORMAT_PCM && format.wf.nAvgBytesPerSec > 0)
        seconds = static_cast<double>(chunk.cksize) / format.wf.nAvgBytesPerSec;
    mmioClose(file, 0);
    return seconds;
}

TEST(SampleConfiguration, LoadsCompletely) {
    qxtest::DockletFolders folders;
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\sample", folders.Docklet());
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\SKINS", folders.Skins());
    TQxMenuRootWindow root(folders.Root());
    EXPECT_EQ(root.TakeLoadWarnings().SkinError, std::nullopt);
    TQxMenus& menus = root.Menus();
    EXPECT_GT(menus.Engine().FrameCount(), 0);
    ASSERT_EQ(menus.MenuCount(), 3);
    EXPECT_EQ(menus.ImageCount(), 7);  // seven pictures, one of them shown twice
    int withPicture = 0;
    for (int m = 0; m < 2; ++m) {  // the two ordinary menus
        TQxMenu* menu = menus.Menus(m);
        for (int i = 0; i < menu->ItemCount(); ++i) {
            TQxMenuItem* entry = menu->Items(i);
            SCOPED_TRACE(qx::Utf8(entry->Name));
            withPicture += entry->Image != nullptr;
            if (entry->Kind == KindShortcut) {
                EXPECT_NE(entry->Target, L"");
            }
            if (entry->Kind == KindSubmenu) {
                EXPECT_NE(entry->Submenu, nullptr);
            }
            if (entry->Kind == KindFolder) {
                TQxMenu* folder = menus.FolderMenuFor(*entry);
                ASSERT_NE(folder, nullptr);
                root.Folders().List(*folder);  // as the menu window does when it opens
                EXPECT_GT(folder->ItemCount(), 0);
            }
        }
    }
    EXPECT_EQ(withPicture, 8);
    TQxMenu* listed = menus.Menus(2);
    EXPECT_EQ(listed->FolderPath, L"示例\\");
    root.Folders().List(*listed);
    int folders_ = 0, files = 0, separators = 0;
    for (int i = 0; i < listed->ItemCount(); ++i) {
        uint8_t kind = listed->Items(i)->Kind;
        folders_ += kind == KindFolder;
        files += kind == KindShortcut;
        separators += kind == KindSeparator;
    }
    EXPECT_EQ(folders_, 3);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(separators, 1);
}

// Every sound the shipped settings name is there and plays; each step of the menus waits for
// its sound, so none lasts more than a moment.
TEST(SampleConfiguration, ShipsEverySoundItsSettingsName) {
    qxtest::DockletFolders folders;
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\sample", folders.Docklet());
    qxtest::CopyTree(qxtest::ExeFolder() + L"\\SKINS", folders.Skins());
    TQxMenuRootWindow root(folders.Root());
    const TQxMenus& menus = root.Menus();
    for (int sound = 0; sound < SoundCount; ++sound) {
        const std::wstring& name = menus.SoundFileNames[sound];
        SCOPED_TRACE(qx::Utf8(name));
        if (name.empty()) continue;
        EXPECT_TRUE(menus.SoundAvailable[sound]);
        std::optional<double> seconds = PcmWaveSeconds(folders.Docklet() + name);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_GT(*seconds, 0.0);
        EXPECT_LE(*seconds, 0.2);
    }
    EXPECT_FALSE(menus.SoundFileNames[SoundMenuOpened].empty());
    EXPECT_FALSE(menus.SoundFileNames[SoundCommandFailed].empty());
}

}  // namespace
