#pragma once
// How the host's error reports become the failures of the file services.

namespace talvero {

enum class FileStep {
  creating,  // making a new folder entry: no room there means the directory is full
  other,
};

// ENOENT 53; ENOSPC and EDQUOT 61 (67 while creating), EFBIG 61; EMFILE, ENFILE 67; EROFS, EACCES, EPERM
// 70; ENXIO, ENODEV, ENOMEDIUM 71; EIO and every other error 72.
int failureForError(int error, FileStep step = FileStep::other);

}  // namespace talvero
