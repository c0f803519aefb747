#pragma once

#include "fuzzsupport.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// SQLite's files for a fuzzer, held in memory: made the default VFS, so that each input's
// database, journal and WAL cost no system call. A file is found by its name as on disk, and
// sizes, short reads, deletion and an empty file's absence are as the disk VFS gives them; locks
// always succeed (one process, one connection at a time). Time, randomness and sleep stay the disk
// VFS's.

namespace MemoryVfs {

struct File {
    std::string name;
    bool exists = false;
    std::vector<unsigned char> bytes;
    std::vector<std::unique_ptr<unsigned char[]>> shm; // the WAL index, one block per region
};

inline std::vector<std::unique_ptr<File>> files; // each stays where it is while handles use it
inline sqlite3_vfs* disk = nullptr;

struct Handle {
    sqlite3_file base;
    File* file;
    bool anonymous; // a temporary file without a name: the handle's own
    bool deleteOnClose;
};

BV_NOT_COVERED inline File* named(const char* name)
{
    for (const std::unique_ptr<File>& file : files) {
        if (file->name == name)
            return file.get();
    }
    files.push_back(std::make_unique<File>());
    files.back()->name = name;
    return files.back().get();
}

BV_NOT_COVERED inline void remove(File* file)
{
    file->exists = false;
    file->bytes.clear();
    file->shm.clear();
}

BV_NOT_COVERED inline File& fileOf(sqlite3_file* handle)
{
    return *reinterpret_cast<Handle*>(handle)->file;
}

BV_NOT_COVERED inline int close(sqlite3_file* base)
{
    auto* handle = reinterpret_cast<Handle*>(base);
    if (handle->anonymous)
        delete handle->file;
    else if (handle->deleteOnClose)
        remove(handle->file);
    return SQLITE_OK;
}

BV_NOT_COVERED inline int read(sqlite3_file* handle, void* out, int amount, sqlite3_int64 offset)
{
    const std::vector<unsigned char>& bytes = fileOf(handle).bytes;
    const std::size_t start = std::size_t(offset);
    const std::size_t available = start < bytes.size() ? bytes.size() - start : 0;
    const std::size_t taken = available < std::size_t(amount) ? available : std::size_t(amount);
    if (taken > 0)
        std::memcpy(out, bytes.data() + start, taken);
    if (taken == std::size_t(amount))
        return SQLITE_OK;
    std::memset(static_cast<unsigned char*>(out) + taken, 0, std::size_t(amount) - taken);
    return SQLITE_IOERR_SHORT_READ;
}

BV_NOT_COVERED inline int write(sqlite3_file* handle, const void* in, int amount, sqlite3_int64 offset)
{
    std::vector<unsigned char>& bytes = fileOf(handle).bytes;
    const std::size_t end = std::size_t(offset) + std::size_t(amount);
    if (end > bytes.size())
        bytes.resize(end);
    std::memcpy(bytes.data() + offset, in, std::size_t(amount));
    return SQLITE_OK;
}

BV_NOT_COVERED inline int truncate(sqlite3_file* handle, sqlite3_int64 size)
{
    fileOf(handle).bytes.resize(std::size_t(size));
    return SQLITE_OK;
}

BV_NOT_COVERED inline int fileSize(sqlite3_file* handle, sqlite3_int64* size)
{
    *size = sqlite3_int64(fileOf(handle).bytes.size());
    return SQLITE_OK;
}

BV_NOT_COVERED inline int succeed(sqlite3_file*, int)
{
    return SQLITE_OK;
}

BV_NOT_COVERED inline int noReservedLock(sqlite3_file*, int* reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

BV_NOT_COVERED inline int noControl(sqlite3_file*, int, void*)
{
    return SQLITE_NOTFOUND;
}

// What the disk VFS gives an ordinary Linux file system.
BV_NOT_COVERED inline int sectorSize(sqlite3_file*)
{
    return 4096;
}

BV_NOT_COVERED inline int characteristics(sqlite3_file*)
{
    return SQLITE_IOCAP_POWERSAFE_OVERWRITE;
}

BV_NOT_COVERED inline int shmMap(sqlite3_file* handle, int region, int regionSize, int extend, void volatile** out)
{
    std::vector<std::unique_ptr<unsigned char[]>>& shm = fileOf(handle).shm;
    *out = nullptr;
    if (std::size_t(region) >= shm.size() && !extend)
        return SQLITE_OK;
    while (shm.size() <= std::size_t(region))
        shm.push_back(std::make_unique<unsigned char[]>(std::size_t(regionSize)));
    *out = shm[std::size_t(region)].get();
    return SQLITE_OK;
}

BV_NOT_COVERED inline int shmLock(sqlite3_file*, int, int, int)
{
    return SQLITE_OK;
}

BV_NOT_COVERED inline void shmBarrier(sqlite3_file*)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

// The only connection lets go of the index: the next one to map it starts from zeros, as the
// disk VFS's first connection truncates the index it finds.
BV_NOT_COVERED inline int shmUnmap(sqlite3_file* handle, int)
{
    fileOf(handle).shm.clear();
    return SQLITE_OK;
}

inline const sqlite3_io_methods methods{
    2,       close,      read,           write,     truncate,   succeed,         fileSize,
    succeed, succeed,    noReservedLock, noControl, sectorSize, characteristics, shmMap,
    shmLock, shmBarrier, shmUnmap,       nullptr,   nullptr};

BV_NOT_COVERED inline int open(sqlite3_vfs*, const char* name, sqlite3_file* base, int flags, int* outFlags)
{
    auto* handle = reinterpret_cast<Handle*>(base);
    handle->base.pMethods = nullptr;
    handle->anonymous = name == nullptr;
    handle->deleteOnClose = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
    File* file = handle->anonymous ? new File : named(name);
    if (file->exists && (flags & SQLITE_OPEN_EXCLUSIVE))
        return SQLITE_CANTOPEN;
    if (!file->exists && !handle->anonymous && !(flags & SQLITE_OPEN_CREATE))
        return SQLITE_CANTOPEN;
    file->exists = true;
    handle->file = file;
    if (outFlags)
        *outFlags = flags;
    handle->base.pMethods = &methods;
    return SQLITE_OK;
}

BV_NOT_COVERED inline int erase(sqlite3_vfs*, const char* name, int)
{
    File* file = named(name);
    if (!file->exists)
        return SQLITE_IOERR_DELETE_NOENT;
    remove(file);
    return SQLITE_OK;
}

// As on disk, an empty file does not count as there.
BV_NOT_COVERED inline int access(sqlite3_vfs*, const char* name, int flags, int* result)
{
    const File* file = named(name);
    *result = file->exists && (flags != SQLITE_ACCESS_EXISTS || !file->bytes.empty());
    return SQLITE_OK;
}

BV_NOT_COVERED inline int fullPath(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (int(std::strlen(name)) >= size)
        return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

BV_NOT_COVERED inline void* dlOpen(sqlite3_vfs*, const char* name)
{
    return disk->xDlOpen(disk, name);
}

BV_NOT_COVERED inline void dlError(sqlite3_vfs*, int size, char* out)
{
    disk->xDlError(disk, size, out);
}

BV_NOT_COVERED inline void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return disk->xDlSym(disk, library, symbol);
}

BV_NOT_COVERED inline void dlClose(sqlite3_vfs*, void* library)
{
    disk->xDlClose(disk, library);
}

BV_NOT_COVERED inline int randomness(sqlite3_vfs*, int size, char* out)
{
    return disk->xRandomness(disk, size, out);
}

BV_NOT_COVERED inline int sleep(sqlite3_vfs*, int microseconds)
{
    return disk->xSleep(disk, microseconds);
}

BV_NOT_COVERED inline int currentTime(sqlite3_vfs*, double* time)
{
    return disk->xCurrentTime(disk, time);
}

BV_NOT_COVERED inline int lastError(sqlite3_vfs*, int size, char* out)
{
    return disk->xGetLastError(disk, size, out);
}

BV_NOT_COVERED inline int currentTime64(sqlite3_vfs*, sqlite3_int64* time)
{
    return disk->xCurrentTimeInt64(disk, time);
}

// Makes the memory the default for every database opened from now on.
inline bool install()
{
    disk = sqlite3_vfs_find(nullptr);
    if (!disk || disk->iVersion < 2)
        return false;
    static sqlite3_vfs vfs{2,
                           int(sizeof(Handle)),
                           512,
                           nullptr,
                           "bv-memory",
                           nullptr,
                           open,
                           erase,
                           access,
                           fullPath,
                           dlOpen,
                           dlError,
                           dlSym,
                           dlClose,
                           randomness,
                           sleep,
                           currentTime,
                           lastError,
                           currentTime64,
                           nullptr,
                           nullptr,
                           nullptr};
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
}

// No file but the one named, holding bytes; its bytes are returned to be changed in place.
inline std::vector<unsigned char>& only(const std::string& name, const char* bytes, std::size_t size)
{
    for (const std::unique_ptr<File>& file : files)
        remove(file.get());
    File* file = named(name.c_str());
    file->exists = true;
    file->bytes.resize(size);
    std::memcpy(file->bytes.data(), bytes, size);
    return file->bytes;
}

} // namespace MemoryVfs
