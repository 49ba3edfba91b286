#include "tfaultshim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Nothing here may write through the interposed functions or allocate with new while
// a lock is held: the C library and Qt call write() from anywhere.
namespace {

// The trailing '/' makes the prefix test match only paths inside the folder: with /tmp/1/target
// armed, /tmp/1/target2/x does not match. bytes is what write faults still let through.
struct Fault {
    int kind = TFaultNone;
    char folder[PATH_MAX] = {}; // with a trailing '/'
    long long bytes = 0;
};

// g_armed is set only by armFrom, under the lock, once g_fault is complete.
std::mutex g_lock;
Fault g_fault;
std::atomic<bool> g_armed { false };

template <typename F> F real(const char *name)
{
    // RTLD_NEXT looks past this object, so this finds the definition the shim hides.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void *, size_t);
using SyncFn = int (*)(int);
using RenameFn = int (*)(const char *, const char *);
using RenameAtFn = int (*)(int, const char *, int, const char *);
using RenameAt2Fn = int (*)(int, const char *, int, const char *, unsigned int);
using LinkAtFn = int (*)(int, const char *, int, const char *, int);

// The path of what fd refers to ("/dir/#123 (deleted)" for an unnamed temporary file).
bool pathOfFd(int fd, char *out)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not terminate its result, hence the byte kept free. A failed lookup, such as
    // on a closed descriptor, gives false and so no fault.
    const ssize_t n = readlink(link, out, PATH_MAX - 1);
    if (n <= 0) return false;
    out[n] = '\0';
    return true;
}

// The absolute form of path relative to dirfd.
bool absolutePath(int dirfd, const char *path, char *out)
{
    if (!path) return false;
    if (path[0] == '/') {
        std::snprintf(out, PATH_MAX, "%s", path);
        return true;
    }
    char dir[PATH_MAX];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(dir, sizeof dir)) return false;
    } else if (!pathOfFd(dirfd, dir)) {
        return false;
    }
    // A path that would not fit gives false, and the call then passes through unfaulted.
    const int n = std::snprintf(out, PATH_MAX, "%s/%s", dir, path);
    return n > 0 && n < PATH_MAX;
}

bool inFolder(const char *path)
{
    // Reads g_fault unlocked; every caller holds g_lock.
    return std::strncmp(path, g_fault.folder, std::strlen(g_fault.folder)) == 0;
}

// The fault of kind for the file at path, or TFaultNone.
int faultFor(int kind, const char *path)
{
    if (!g_armed.load()) return TFaultNone;
    std::lock_guard<std::mutex> hold(g_lock);
    return g_fault.kind == kind && inFolder(path) ? kind : TFaultNone;
}

int faultForFd(int kind, int fd)
{
    if (!g_armed.load()) return TFaultNone;
    char path[PATH_MAX];
    // An unnamed temporary's link still starts with its folder, so its writes count as inside.
    return pathOfFd(fd, path) ? faultFor(kind, path) : TFaultNone;
}

void armFrom(int kind, const char *folder, long long bytes)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_fault = Fault();
    char resolved[PATH_MAX];
    // Links under /proc are resolved paths, so the folder is resolved too; one that cannot be
    // resolved is kept as given.
    if (!realpath(folder, resolved)) std::snprintf(resolved, sizeof resolved, "%s", folder);
    const int n = std::snprintf(g_fault.folder, sizeof g_fault.folder, "%s/", resolved);
    g_fault.kind = n > 0 && size_t(n) < sizeof g_fault.folder ? kind : TFaultNone;
    g_fault.bytes = bytes;
    g_armed = g_fault.kind != TFaultNone;
}

// TESSARY_FAULT="KIND:FOLDER:BYTES" arms a fault in a program started with the shim.
__attribute__((constructor)) void armFromEnvironment()
{
    const char *setting = std::getenv("TESSARY_FAULT");
    if (!setting) return;
    static const struct {
        const char *name;
        int kind;
    } kinds[] = { { "full-disk:", TFaultFullDisk }, { "sync-fails:", TFaultSyncFails },
        { "replace-fails:", TFaultReplaceFails }, { "stall:", TFaultStall } };
    for (const auto &k : kinds) {
        const size_t n = std::strlen(k.name);
        // The last colon splits off the count, so the folder may contain colons:
        // "stall:/tmp/a:b:4096" stalls /tmp/a:b after 4096 bytes. Without a colon the count is 0.
        if (std::strncmp(setting, k.name, n) != 0) continue;
        char folder[PATH_MAX];
        std::snprintf(folder, sizeof folder, "%s", setting + n);
        long long bytes = 0;
        if (char *colon = std::strrchr(folder, ':')) {
            bytes = std::atoll(colon + 1);
            *colon = '\0';
        }
        armFrom(k.kind, folder, bytes);
    }
}

} // namespace

extern "C" {

void tessary_fault_arm(int kind, const char *folder, long long bytes)
{
    armFrom(kind, folder, bytes);
}

void tessary_fault_disarm(void)
{
    armFrom(TFaultNone, "/", 0);
}

int tessary_fault_interposed(void)
{
    // RTLD_DEFAULT returns the first write in lookup order, which is this one only when the shim
    // comes first.
    return dlsym(RTLD_DEFAULT, "write") == reinterpret_cast<void *>(&write) ? 1 : 0;
}

ssize_t write(int fd, const void *data, size_t count)
{
    static const WriteFn next = real<WriteFn>("write");
    if (g_armed.load()) {
        char path[PATH_MAX];
        int kind = TFaultNone;
        long long allowed = 0;
        if (pathOfFd(fd, path)) {
            std::lock_guard<std::mutex> hold(g_lock);
            // Only full-disk and stall spend the budget. With 8 bytes left, a 100-byte write
            // passes 8 bytes and zeroes the budget, so the next write fails or stalls; a 5-byte
            // write fits and leaves 3.
            if ((g_fault.kind == TFaultFullDisk || g_fault.kind == TFaultStall) && inFolder(path)) {
                kind = g_fault.kind;
                allowed = g_fault.bytes;
                if (allowed >= (long long)count) {
                    g_fault.bytes -= (long long)count;
                    kind = TFaultNone; // it all fits
                } else {
                    g_fault.bytes = 0;
                }
            }
        }
        if (kind != TFaultNone) {
            // Like the kernel: what fits goes in and is counted, the next call fails.
            if (allowed > 0) return next(fd, data, size_t(allowed));
            if (kind == TFaultFullDisk) {
                errno = ENOSPC;
                return -1;
            }
            // The notice goes through the real write, not this function, and pause() in a loop
            // keeps the thread from returning until the process is killed.
            static const char said[] = "tessary-fault: stalled\n";
            next(STDERR_FILENO, said, sizeof said - 1);
            for (;;)
                pause();
        }
    }
    return next(fd, data, count);
}

int fsync(int fd)
{
    static const SyncFn next = real<SyncFn>("fsync");
    if (faultForFd(TFaultSyncFails, fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int fdatasync(int fd)
{
    static const SyncFn next = real<SyncFn>("fdatasync");
    if (faultForFd(TFaultSyncFails, fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

int rename(const char *from, const char *to)
{
    static const RenameFn next = real<RenameFn>("rename");
    char path[PATH_MAX];
    // Only the destination is checked: writing a temporary in the folder still works, but placing
    // it under a name there fails.
    if (g_armed.load() && absolutePath(AT_FDCWD, to, path) && faultFor(TFaultReplaceFails, path)) {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const RenameAtFn next = real<RenameAtFn>("renameat");
    char path[PATH_MAX];
    if (g_armed.load() && absolutePath(toDir, to, path) && faultFor(TFaultReplaceFails, path)) {
        errno = EIO;
        return -1;
    }
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const RenameAt2Fn next = real<RenameAt2Fn>("renameat2");
    char path[PATH_MAX];
    if (g_armed.load() && absolutePath(toDir, to, path) && faultFor(TFaultReplaceFails, path)) {
        errno = EIO;
        return -1;
    }
    return next(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const LinkAtFn next = real<LinkAtFn>("linkat");
    char path[PATH_MAX];
    if (g_armed.load() && absolutePath(toDir, to, path) && faultFor(TFaultReplaceFails, path)) {
        errno = EIO;
        return -1;
    }
    return next(fromDir, from, toDir, to, flags);
}

} // extern "C"
