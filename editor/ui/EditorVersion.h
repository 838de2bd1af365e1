// The editor's version and release, as the info dialog shows them and the updater receives them,
// and the addresses that are build settings (CMake cache variables) rather than code.
#pragma once

#include <QString>

namespace vexo {

inline constexpr char kEditorVersion[] = "2.2";
inline constexpr char kEditorRelease[] = "200910";

// The maker's home page shown in the info dialog (VEXO_HOMEPAGE_URL); empty unless the build
// names one.
QString homePageAddress();

} // namespace vexo
