#include "core/nativefile.h"

// What is the same on every platform; the system calls are in nativefile_unix.cpp and
// nativefile_win.cpp.
namespace NativeFile {

bool sameFile(const Status &a, const Status &b)
{
    return a.kind != Kind::Missing && b.kind != Kind::Missing && a.device == b.device && a.fileId == b.fileId;
}

} // namespace NativeFile
