// Files and folders, in UTF-8 paths of the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PlatformFile;

// Opens an existing regular file for reading (others may read it too); null when it cannot
// be opened, or is a folder, a pipe or a device (which could block or never end).
PlatformFile* FileOpenRead(const std::string& path);
// Creates a new file for writing in place of any file or link of that name (the link is
// removed, never written through); null on failure.
PlatformFile* FileCreate(const std::string& path);
// Why the last FileOpenRead or FileCreate failed, as the system says it ("Permission denied").
std::string LastOpenError();
void SetLastOpenError(const std::string& reason);

// FileService: what the file calls remember between calls, in one record.
struct FileService {
    std::string lastOpenError; // the system's reason for the last failed open, create or listing
};
// The one instance, and its reset to what a new process holds.
extern FileService fileService;
void ResetFileService();
// Creates a file for writing only when nothing of that name exists, not even a link (so a
// link planted in a tool's output folder is never followed); null otherwise.
PlatformFile* FileCreateNew(const std::string& path);
// Closes the file; false when pending writes could not be completed.
bool FileClose(PlatformFile* file);

int64_t FileSize(PlatformFile* file);           // size in bytes, or -1
int64_t FileTell(PlatformFile* file);           // current position
bool FileSeek(PlatformFile* file, int64_t pos); // from the start
// Reads up to `count` bytes; returns how many were read (0 at the end of the file).
size_t FileRead(PlatformFile* file, void* buffer, size_t count);
// The whole of an open file, which is then closed, when it is at most maxBytes long and
// reads whole; false otherwise, *bytes empty and *reason (when given) saying why.
bool ReadWholeOpenFile(PlatformFile* file, int64_t maxBytes, std::string* bytes, std::string* reason = nullptr);
// The same for the file at `path`; a file that does not open gives LastOpenError() as the reason.
bool ReadWholeFile(const std::string& path, int64_t maxBytes, std::string* bytes, std::string* reason = nullptr);
// Writes all `count` bytes; false when any could not be written.
bool FileWrite(PlatformFile* file, const void* buffer, size_t count);
// Pushes written data to the disk (fsync); false on failure.
bool FileFlush(PlatformFile* file);

// A file written whole or not at all: the bytes go to a new temporary file of a unique
// name beside `path` (created exclusively, so no link is followed and two writers never
// share one), which replaces `path` only once it is complete and on the disk. Readers of
// `path` see the old file or the new one, never a part.
PlatformFile* BeginFileReplace(const std::string& path);
// Flushes, closes and renames when `written`; otherwise (or when any of that fails)
// removes the temporary file and leaves `path` as it was. True when `path` was replaced
// (by a file of its own: a link of that name is replaced, not written through).
// FileInCache leaves out both fsyncs, for output that a crash only asks to make again
// (a tool's thousands of page pictures); the rename is as atomic either way.
enum FileDurability { FileOnDisk, FileInCache };
bool FinishFileReplace(PlatformFile* file, const std::string& path, bool written,
                       FileDurability durability = FileOnDisk);
// Like FinishFileReplace, but never replaces anything: the completed (`written`) file from
// BeginFileReplace (begun for any name in the same folder) takes the first name
// nameFor(1), nameFor(2), ... up to nameFor(tries) that nothing has yet, not even a
// dangling link. Sets *path to it; false (temporary removed) when none was free or on failure.
bool FinishFileNew(PlatformFile* file, bool written, const std::function<std::string(int)>& nameFor, int tries,
                   std::string* path);

bool FileExists(const std::string& path);
bool FileRename(const std::string& from, const std::string& to); // replaces `to` atomically
bool FileRemove(const std::string& path);

// Names of every entry of a folder (not "." or ".."), in byte order; false when the
// folder cannot be read, and LastOpenError() says why.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path); // a plain file: not a folder, pipe, device or socket
// Whether this user may make files in the folder; false, with the system's reason in
// *reason ("Permission denied", "Read-only file system"), when not.
bool FolderWritable(const std::string& folder, std::string* reason);
// Makes the folder and any missing folders above it; true when it exists afterwards.
// On failure LastOpenError() says why.
bool MakeFolders(const std::string& path);
// Makes one folder (its parent must exist); false when it cannot be made.
bool MakeFolder(const std::string& path);

// Folder of the running executable, with its trailing separator.
std::string ExecutableFolder();

// For the tools, which must say why and must not follow links they did not make:
// Why `folder` cannot be listed, as the system says it ("Permission denied"); empty when it can.
std::string FolderListError(const std::string& folder);
// True when anything of that name exists, a link (even one pointing nowhere) included.
bool EntryExists(const std::string& path);
// MakeFolder, with LastOpenError() saying why it failed ("File name too long").
bool MakeFolderSaying(const std::string& path);
// A new, empty folder of this user's under the temporary folder ($TMPDIR, else /tmp), with
// a trailing '/'; empty, with the reason in LastOpenError(), when none can be made.
std::string MakePrivateTempFolder();
// Removes an empty folder; false when it is not one or cannot be removed.
bool RemoveEmptyFolder(const std::string& path);
// When the file (followed through links) was last changed, in nanoseconds since 1970;
// false when it cannot be told.
bool FileChangedAt(const std::string& path, int64_t* nanoseconds);
