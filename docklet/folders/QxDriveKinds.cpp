/*
 * Tells what kind of drive a folder lies on. UNC paths count as network at once. Otherwise the
 * folder's volume root is found and the system's drive type for it decides. A disk the system
 * calls fixed is opened without access rights, so the storage stack can be asked whether it sits
 * on an unpluggable bus or reports itself hot-pluggable. While a probe set through
 * QxSetDriveKindProbe is non-empty, it replaces the whole test.
 */
#include "QxDriveKinds.h"

#include "QxHandle.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

TQxDriveKindProbe& ReplacedProbe() {
    // Empty until a probe is set, which leaves the system's test in use.
    static TQxDriveKindProbe probe;
    return probe;
}

bool IsUncPath(const std::wstring& path) {
    // The `\\?\` and `\\.\` prefixes do not name shares, so `\\server\share` counts here and
    // `\\?\C:\x` does not.
    return path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.';
}

// The volume root holding `folder` ("C:\", or a mounted folder's own root).
std::wstring VolumeOf(const std::wstring& folder) {
    // The buffer allows the folder's own length plus two characters; when the call fails, the root
    // comes back empty and the folder counts as Other.
    std::vector<wchar_t> volume(folder.size() + 2, L'\0');
    if (!GetVolumePathNameW(folder.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return {};
    return volume.data();
}

// The device of a volume root, openable without access rights to ask it what it is: "\\.\C:"
// for a drive letter, the volume's GUID name for a mounted folder.
std::wstring DeviceOf(const std::wstring& volume) {
    // A drive-letter root such as "E:\" becomes "\\.\E:", without the backslash that would name
    // the root folder rather than the device.
    if (volume.size() == 3 && volume[1] == L':') return L"\\\\.\\" + volume.substr(0, 2);
    wchar_t name[MAX_PATH] = {};
    if (!GetVolumeNameForVolumeMountPointW(volume.c_str(), name, MAX_PATH)) return {};
    std::wstring device = name;
    // The GUID name's trailing backslash is dropped for the same reason, so that CreateFile opens
    // the volume itself.
    if (!device.empty() && device.back() == L'\\') device.pop_back();
    return device;
}

bool OnUnpluggableBus(HANDLE device) {
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    STORAGE_DEVICE_DESCRIPTOR descriptor{};
    DWORD returned = 0;
    // The bus type counts only when the reply reached far enough to fill it; any failure means the
    // device is not taken as unpluggable.
    if (!DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &descriptor, sizeof descriptor,
                         &returned, nullptr) ||
        returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof descriptor.BusType)
        return false;
    switch (descriptor.BusType) {
    case BusTypeUsb:
    case BusType1394:
    case BusTypeSd:
    case BusTypeMmc:
        return true;
    default:
        // On any other bus, the descriptor's removable-media flag decides.
        return descriptor.RemovableMedia != FALSE;
    }
}

bool ReportedHotPluggable(HANDLE device) {
    STORAGE_HOTPLUG_INFO info{};
    DWORD returned = 0;
    if (!DeviceIoControl(device, IOCTL_STORAGE_GET_HOTPLUG_INFO, nullptr, 0, &info, sizeof info, &returned, nullptr))
        return false;
    // Any one of the three flags is enough.
    return info.MediaRemovable || info.MediaHotplug || info.DeviceHotplug;
}

// A disk the system calls fixed may still be one the user unplugs: the storage stack knows.
// A device that cannot be asked counts as fixed.
bool FixedDiskIsEjectable(const std::wstring& volume) {
    const std::wstring name = DeviceOf(volume);
    if (name.empty()) return false;
    // Access 0 asks only for device queries, which works even without the right to read the
    // volume.
    qx::TKernelHandle device(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
    if (!device) return false;
    return OnUnpluggableBus(device.Get()) || ReportedHotPluggable(device.Get());
}

TQxDriveKind SystemDriveKindOf(const std::wstring& folder) {
    // A UNC folder is network without asking the system anything.
    if (IsUncPath(folder)) return TQxDriveKind::Network;
    const std::wstring volume = VolumeOf(folder);
    if (volume.empty()) return TQxDriveKind::Other;
    // The volume root found may itself be a share path.
    if (IsUncPath(volume)) return TQxDriveKind::Network;
    switch (GetDriveTypeW(volume.c_str())) {
    case DRIVE_FIXED:
        return FixedDiskIsEjectable(volume) ? TQxDriveKind::Ejectable : TQxDriveKind::Fixed;
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
        return TQxDriveKind::Ejectable;
    case DRIVE_REMOTE:
        return TQxDriveKind::Network;
    // A RAM disk stays for the session, so its folders may be watched like a fixed disk's.
    case DRIVE_RAMDISK:
        return TQxDriveKind::Fixed;
    default:
        return TQxDriveKind::Other;
    }
}

}  // namespace

TQxDriveKind QxDriveKindOf(const std::wstring& folder) {
    const TQxDriveKindProbe& probe = ReplacedProbe();
    // A non-empty probe decides alone.
    return probe ? probe(folder) : SystemDriveKindOf(folder);
}

void QxSetDriveKindProbe(TQxDriveKindProbe probe) { ReplacedProbe() = std::move(probe); }
