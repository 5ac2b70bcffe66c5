#include "server/SqliteSpaceGuard.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plimsy::cloud {
namespace {

constexpr const char* kName = "plimsy-space-guard";

struct GuardedFile {
    sqlite3_file base;
    sqlite3_file* inner;
    char* shmPath;  // main database files only; sqlite3_malloc'd
    int shmFd;      // ours, to reserve blocks with; -1 until the index is first mapped
    dev_t shmDevice;
    ino_t shmInode;
};

// Closing any descriptor of a file drops every POSIX lock this process holds on it, SQLite's
// index locks included. So a descriptor of ours is closed only once no connection of this
// process has that index open any more.
struct IndexHolds {
    std::mutex mutex;
    struct Entry {
        int users = 0;
        std::vector<int> fds;
    };
    std::map<std::pair<dev_t, ino_t>, Entry> entries;
};

IndexHolds& Holds() {
    static auto* holds = new IndexHolds;  // outlives static destruction: connections may close late
    return *holds;
}

sqlite3_vfs* Inner(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }
GuardedFile* Guarded(sqlite3_file* file) { return reinterpret_cast<GuardedFile*>(file); }
const sqlite3_io_methods* M(sqlite3_file* file) { return Guarded(file)->inner->pMethods; }
sqlite3_file* In(sqlite3_file* file) { return Guarded(file)->inner; }

void Hold(GuardedFile* g) {
    if (g->shmFd >= 0 || g->shmPath == nullptr) return;
    const int fd = ::open(g->shmPath, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Nothing of SQLite's can be locked through a file we could not even look at.
        ::close(fd);
        return;
    }
    IndexHolds& holds = Holds();
    std::lock_guard lock(holds.mutex);
    auto& entry = holds.entries[{info.st_dev, info.st_ino}];
    ++entry.users;
    entry.fds.push_back(fd);
    g->shmFd = fd;
    g->shmDevice = info.st_dev;
    g->shmInode = info.st_ino;
}

void Release(GuardedFile* g) {
    if (g->shmFd < 0) return;
    IndexHolds& holds = Holds();
    std::lock_guard lock(holds.mutex);
    const auto it = holds.entries.find({g->shmDevice, g->shmInode});
    g->shmFd = -1;
    if (it == holds.entries.end()) return;
    if (--it->second.users > 0) return;
    for (int fd : it->second.fds) ::close(fd);
    holds.entries.erase(it);
}

// Real blocks for the first `bytes` of the index; false when the file system has none left.
bool Reserve(GuardedFile* g, sqlite3_int64 bytes) {
    if (g->shmFd < 0) return true;
    for (;;) {
        if (::fallocate(g->shmFd, 0, 0, static_cast<off_t>(bytes)) == 0) return true;
        if (errno == EINTR) continue;
        // A file system that cannot reserve leaves the default behaviour: nothing better exists.
        return errno == EOPNOTSUPP;
    }
}

int Close(sqlite3_file* file) {
    GuardedFile* g = Guarded(file);
    const int rc = g->inner->pMethods ? g->inner->pMethods->xClose(g->inner) : SQLITE_OK;
    Release(g);
    sqlite3_free(g->shmPath);
    g->shmPath = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return M(f)->xRead(In(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return M(f)->xWrite(In(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return M(f)->xTruncate(In(f), size); }
int Sync(sqlite3_file* f, int flags) { return M(f)->xSync(In(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return M(f)->xFileSize(In(f), size); }
int Lock(sqlite3_file* f, int level) { return M(f)->xLock(In(f), level); }
int Unlock(sqlite3_file* f, int level) { return M(f)->xUnlock(In(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return M(f)->xCheckReservedLock(In(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return M(f)->xFileControl(In(f), op, arg); }
int SectorSize(sqlite3_file* f) { return M(f)->xSectorSize(In(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return M(f)->xDeviceCharacteristics(In(f)); }

int ShmMap(sqlite3_file* f, int region, int regionBytes, int extend, void volatile** mapped) {
    GuardedFile* g = Guarded(f);
    // Without extending first: this opens the index file (so it can be reserved) and maps a
    // region that already exists.
    const int rc = M(f)->xShmMap(In(f), region, regionBytes, 0, mapped);
    Hold(g);
    if (rc != SQLITE_OK || !extend) return rc;
    // Holes in a region that exists are filled too: an older writer may have left them.
    if (!Reserve(g, static_cast<sqlite3_int64>(region + 1) * regionBytes)) {
        *mapped = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    if (*mapped != nullptr) return SQLITE_OK;
    return M(f)->xShmMap(In(f), region, regionBytes, 1, mapped);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return M(f)->xShmLock(In(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { M(f)->xShmBarrier(In(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    const int rc = M(f)->xShmUnmap(In(f), deleteFlag);
    Release(Guarded(f));
    return rc;
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return M(f)->xFetch(In(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return M(f)->xUnfetch(In(f), offset, page); }

// One table per version the inner files may report, so SQLite sees exactly what they offer.
sqlite3_io_methods MethodsOfVersion(int version) {
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = Close;
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Unlock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = ShmMap;
        m.xShmLock = ShmLock;
        m.xShmBarrier = ShmBarrier;
        m.xShmUnmap = ShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = Fetch;
        m.xUnfetch = Unfetch;
    }
    return m;
}

const sqlite3_io_methods* Methods(int version) {
    static const sqlite3_io_methods v1 = MethodsOfVersion(1);
    static const sqlite3_io_methods v2 = MethodsOfVersion(2);
    static const sqlite3_io_methods v3 = MethodsOfVersion(3);
    return version >= 3 ? &v3 : version == 2 ? &v2 : &v1;
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    GuardedFile* g = Guarded(file);
    g->base.pMethods = nullptr;
    g->inner = reinterpret_cast<sqlite3_file*>(g + 1);
    g->shmPath = nullptr;
    g->shmFd = -1;
    const int rc = Inner(vfs)->xOpen(Inner(vfs), name, g->inner, flags, outFlags);
    if (g->inner->pMethods == nullptr) return rc;
    if ((flags & SQLITE_OPEN_MAIN_DB) && name != nullptr) g->shmPath = sqlite3_mprintf("%s-shm", name);
    g->base.pMethods = Methods(g->inner->pMethods->iVersion);
    return rc;
}

int Delete(sqlite3_vfs* v, const char* name, int syncDir) { return Inner(v)->xDelete(Inner(v), name, syncDir); }
int Access(sqlite3_vfs* v, const char* name, int flags, int* out) {
    return Inner(v)->xAccess(Inner(v), name, flags, out);
}
int FullPathname(sqlite3_vfs* v, const char* name, int size, char* out) {
    return Inner(v)->xFullPathname(Inner(v), name, size, out);
}
void* DlOpen(sqlite3_vfs* v, const char* name) { return Inner(v)->xDlOpen(Inner(v), name); }
void DlError(sqlite3_vfs* v, int size, char* out) { Inner(v)->xDlError(Inner(v), size, out); }
void (*DlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) {
    return Inner(v)->xDlSym(Inner(v), handle, symbol);
}
void DlClose(sqlite3_vfs* v, void* handle) { Inner(v)->xDlClose(Inner(v), handle); }
int Randomness(sqlite3_vfs* v, int size, char* out) { return Inner(v)->xRandomness(Inner(v), size, out); }
int Sleep(sqlite3_vfs* v, int micros) { return Inner(v)->xSleep(Inner(v), micros); }
int CurrentTime(sqlite3_vfs* v, double* out) { return Inner(v)->xCurrentTime(Inner(v), out); }
int GetLastError(sqlite3_vfs* v, int size, char* out) { return Inner(v)->xGetLastError(Inner(v), size, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return Inner(v)->xCurrentTimeInt64(Inner(v), out); }

}  // namespace

const char* SqliteSpaceGuardVfs() {
    static const bool registered = [] {
        sqlite3_vfs* inner = sqlite3_vfs_find(nullptr);
        if (inner == nullptr) return false;
        static sqlite3_vfs vfs{};
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(GuardedFile)) + inner->szOsFile;
        vfs.mxPathname = inner->mxPathname;
        vfs.zName = kName;
        vfs.pAppData = inner;
        vfs.xOpen = Open;
        vfs.xDelete = Delete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = GetLastError;
        vfs.xCurrentTimeInt64 = inner->iVersion >= 2 ? CurrentTimeInt64 : nullptr;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kName : nullptr;
}

}  // namespace plimsy::cloud
