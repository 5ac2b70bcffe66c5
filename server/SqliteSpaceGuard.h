// SQLite keeps the write-ahead log's index in a memory-mapped "-shm" file and grows it by
// writing one byte per 4 KiB page, which on a file system with smaller blocks leaves holes. A
// store on a full disk then dies of SIGBUS the first time it touches such a hole. The guard is
// a VFS in front of the default one that reserves the index's blocks (fallocate) before SQLite
// maps them, so a full disk becomes an ordinary I/O error on that transaction instead.
#pragma once

namespace plimsy::cloud {

// The name to pass to sqlite3_open_v2; registered on first use.
const char* SqliteSpaceGuardVfs();

}  // namespace plimsy::cloud
