#include "common/rtl_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/io_error.h"

namespace kv {

RtlFile::~RtlFile() {
  if (f_) std::fclose(f_);
}

RtlFile::RtlFile(RtlFile&& o) noexcept : f_(o.f_), path_(std::move(o.path_)) { o.f_ = nullptr; }

RtlFile& RtlFile::operator=(RtlFile&& o) noexcept {
  if (this != &o) {
    if (f_) std::fclose(f_);
    f_ = o.f_;
    path_ = std::move(o.path_);
    o.f_ = nullptr;
  }
  return *this;
}

static std::FILE* OpenOrThrow(const std::string& path, const char* mode) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (!f) throw IoError(IoCodeFromErrno(errno), path);
  // A folder opens for reading on Linux; the runtime refused it.
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    throw IoError(kAccessDenied, path);
  }
  return f;
}

void RtlFile::reset(const std::string& path) {
  close();
  f_ = OpenOrThrow(path, "rb");
  path_ = path;
}

int RtlFile::tryReset(const std::string& path) {
  try {
    reset(path);
    return 0;
  } catch (const IoError& e) {
    return e.code();
  }
}

void RtlFile::rewrite(const std::string& path) {
  close();
  f_ = OpenOrThrow(path, "wb");
  path_ = path;
}

void RtlFile::append(const std::string& path) {
  close();
  f_ = OpenOrThrow(path, "ab");
  path_ = path;
}

void RtlFile::close() {
  if (!f_) return;
  std::FILE* f = f_;
  f_ = nullptr;
  errno = 0;
  if (std::fclose(f) != 0) throw IoError(errno == ENOSPC ? kDiskFull : kAccessDenied, path_);
}

void RtlFile::need() const {
  if (!f_) throw IoError(kFileNotOpen, path_);
}

void RtlFile::blockRead(void* buf, std::size_t n) {
  need();
  if (n == 0) return;
  if (std::fread(buf, 1, n, f_) != n) throw IoError(kReadBeyondEof, path_);
}

std::size_t RtlFile::readSome(void* buf, std::size_t n) {
  need();
  return n == 0 ? 0 : std::fread(buf, 1, n, f_);
}

void RtlFile::readAllInto(std::string& buf) {
  // One read into a buffer of the file's size; whatever the file gained
  // since its size was taken follows.
  const std::int64_t left = size() - position();
  buf.resize(static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
  std::size_t got = 0;
  while (got < buf.size()) {
    const std::size_t n = readSome(buf.data() + got, buf.size() - got);
    if (n == 0) break;
    got += n;
  }
  buf.resize(got);
  char more[4096];
  while (std::size_t n = readSome(more, sizeof more)) buf.append(more, n);
  if (std::ferror(f_)) throw IoError(kReadBeyondEof, path_);
}

void RtlFile::blockWrite(const void* buf, std::size_t n) {
  need();
  if (n == 0) return;
  errno = 0;
  if (std::fwrite(buf, 1, n, f_) != n) throw IoError(errno == ENOSPC ? kDiskFull : kAccessDenied, path_);
}

void RtlFile::seek(std::int64_t pos) {
  need();
  if (pos < 0 || fseeko(f_, static_cast<off_t>(pos), SEEK_SET) != 0) throw IoError(kReadBeyondEof, path_);
}

std::int64_t RtlFile::position() {
  need();
  return static_cast<std::int64_t>(ftello(f_));
}

std::int64_t RtlFile::size() {
  need();
  std::fflush(f_);
  struct stat st {};
  if (fstat(fileno(f_), &st) != 0) throw IoError(kAccessDenied, path_);
  return static_cast<std::int64_t>(st.st_size);
}

bool RtlFile::eof() {
  need();
  int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

void EraseFile(const std::string& path) {
  errno = 0;
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) throw IoError(IoCodeFromErrno(errno), path);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& path) {
  RtlFile f;
  f.reset(path);
  std::string out;
  f.readAllInto(out);
  f.close();
  return out;
}

namespace {

// Temporaries are ".<name>" + kTempMark + a slot digit (unnamed files while
// they are linked) or six letters or digits (named ones).
constexpr std::string_view kTempMark = ".~kvtmp~";
constexpr std::size_t kRandomSuffix = 6;
constexpr int kSlots = 8;

std::atomic<bool> forceNamed{false};

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return false;
  const std::string_view suffix = name.substr(prefix.size());
  if (suffix.size() == 1) return suffix[0] >= '0' && suffix[0] < '0' + kSlots;
  return suffix.size() == kRandomSuffix && std::all_of(suffix.begin(), suffix.end(), IsAsciiAlnum);
}

// Removes the temporary `name` of the folder `dfd` when no live writer holds
// it: every writer keeps its temporary under an exclusive lock, so a shared
// lock taken proves it stale. A shared lock needs no write access, which an
// NFS server asks for an exclusive one. Returns false while a writer holds it.
bool RemoveIfStale(int dfd, const std::string& name) {
  const int fd = openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool removed = false;
  struct stat held {}, named {};
  if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
      flock(fd, LOCK_SH | LOCK_NB) == 0 && fstatat(dfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_ino == held.st_ino && named.st_dev == held.st_dev)
    removed = unlinkat(dfd, name.c_str(), 0) == 0 || errno == ENOENT;
  ::close(fd);
  return removed;
}

// Takes the writer's lock on its temporary. False when another process holds
// a lock on it (a peer's sweep, which then removes it); where the file
// system has no locks at all, nobody's sweep removes anything, and the write
// goes on without one.
bool LockOwn(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK && errno != EINTR;
}

// The path a write to `path` replaces: symbolic links followed to the file
// they name, which need not exist yet.
std::string FollowLinks(std::string path) {
  namespace fs = std::filesystem;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return path;
    to.resize(static_cast<std::size_t>(n));
    path = to.starts_with('/') ? to : (fs::path(path).parent_path() / to).string();
  }
  throw IoError(kPathNotFound, path);
}

// Whether the runtime's rewrite of the file would be let through: the
// owner's write bit for its owner, the system's answer (groups, ACLs) for
// others. The system lets the superuser write anything; a file the user made
// read-only (no write bit at all) is refused to it all the same.
bool MayRewrite(int dfd, const std::string& name, const struct stat& st) {
  const uid_t me = geteuid();
  if (me == st.st_uid) return (st.st_mode & S_IWUSR) != 0;
  if (me == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return faccessat(dfd, name.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

void ForceNamedTemporaries(bool on) { forceNamed = on; }

AtomicFile::AtomicFile(const std::string& path) : path_(path) {
  namespace fs = std::filesystem;
  const fs::path target(FollowLinks(path));
  const fs::path dir = target.parent_path();
  const std::string folder = (dir.empty() ? fs::path(".") : dir).string();
  target_ = target.filename().string();
  prefix_ = "." + target_ + std::string(kTempMark);
  dirFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) throw IoError(IoCodeFromErrno(errno), path_);
  // The unnamed file is linked in through /proc; without it, a named one.
  if (!forceNamed && ::access("/proc/self/fd", X_OK) == 0)
    fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  try {
    if (fd_ < 0) openNamed();
  } catch (...) {
    ::close(dirFd_);
    throw;
  }
  keepPrivate();
}

// Created as a plain create would make the file (umask, default ACL), which
// a new file gets at the commit; until then only its writer may read it.
void AtomicFile::keepPrivate() {
  struct stat st {};
  if (fstat(fd_, &st) == 0) createMode_ = st.st_mode & 07777;
  fchmod(fd_, createMode_ & 0600);
}

void AtomicFile::openNamed() {
  // Only here is there something to sweep: what killed writers left.
  if (DIR* d = fdopendir(::dup(dirFd_))) {
    std::vector<std::string> found;
    while (const dirent* e = readdir(d))
      if (IsTemporaryName(e->d_name, prefix_)) found.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& name : found) RemoveIfStale(dirFd_, name);
  }
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix_;
    for (std::size_t k = 0; k < kRandomSuffix; ++k) name += kChars[random() % (sizeof kChars - 1)];
    const int fd = ::openat(dirFd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw IoError(IoCodeFromErrno(errno), path_);
    }
    // Created, then locked: a peer's sweep may come between and remove it.
    // Kept only when it is still under its name once locked.
    struct stat held {}, named {};
    if (LockOwn(fd) && fstat(fd, &held) == 0 && fstatat(dirFd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      fd_ = fd;
      tmp_ = std::move(name);
      return;
    }
    ::close(fd);  // the sweep that holds it removes it
  }
  throw IoError::WithMessage(kAccessDenied, IoErrorText(kAccessDenied) + ": " + path_ +
                                                ": временный файл не удалось создать и заблокировать");
}

// Links the unnamed temporary in under a free slot name, freeing the slots
// of killed writers on the way.
void AtomicFile::giveName() {
  LockOwn(fd_);  // locked before it can be seen; nobody else knows it yet
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int slot = 0; slot < kSlots; ++slot) {
    const std::string name = prefix_ + char('0' + slot);
    if (!tmp_.empty()) {
      RemoveIfStale(dirFd_, name);
      continue;
    }
    for (int tries = 0; tries < 2 && tmp_.empty(); ++tries) {
      if (linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) tmp_ = name;
      else if (errno != EEXIST) fail(errno);
      else if (!RemoveIfStale(dirFd_, name)) break;  // a live writer's
    }
  }
  if (tmp_.empty())
    throw IoError::WithMessage(kAccessDenied, IoErrorText(kAccessDenied) + ": " + path_ + ": файл записывают " +
                                                  std::to_string(kSlots) + " других процессов");
}

AtomicFile::~AtomicFile() {
  discard();
  if (dirFd_ >= 0) ::close(dirFd_);
}

void AtomicFile::discard() {
  if (!tmp_.empty()) unlinkat(dirFd_, tmp_.c_str(), 0);  // while still locked: it is ours
  tmp_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void AtomicFile::fail(int err) {
  discard();
  throw IoError(err == ENOSPC ? kDiskFull : IoCodeFromErrno(err), path_);
}

void AtomicFile::write(const void* data, std::size_t n) {
  if (fd_ < 0) throw IoError(kFileNotOpen, path_);
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (w == 0) fail(ENOSPC);
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The file replaced keeps its owner where the system allows and its
// permission bits; one the user may not rewrite is refused as the runtime's
// rewrite refuses it, and one that is not a plain file is left as it is.
void AtomicFile::takeOverAttributes() {
  struct stat old {};
  if (fstatat(dirFd_, target_.c_str(), &old, 0) != 0) {
    if (fchmod(fd_, createMode_) != 0) fail(errno);  // a new file: as a plain create makes it
    return;
  }
  if (!S_ISREG(old.st_mode) || !MayRewrite(dirFd_, target_, old)) fail(EACCES);
  if (fchown(fd_, old.st_uid, old.st_gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not ours to give away: the file becomes the writer's.
  }
  if (fchmod(fd_, old.st_mode & 07777) != 0) fail(errno);
}

void AtomicFile::commit() {
  if (fd_ < 0) throw IoError(kFileNotOpen, path_);
  takeOverAttributes();
  if (fsync(fd_) != 0 && errno != EINVAL) fail(errno);
  if (tmp_.empty()) giveName();
  // Renamed while still open and locked, so that no other writer takes the
  // temporary for a stale one; the bytes are on the disk already.
  if (renameat(dirFd_, tmp_.c_str(), dirFd_, target_.c_str()) != 0) fail(errno);
  tmp_.clear();
  ::close(fd_);
  fd_ = -1;
  // The rename itself is on the disk only once the folder is.
  if (fsync(dirFd_) != 0 && errno != EINVAL) throw IoError(IoCodeFromErrno(errno), path_);
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  AtomicFile f(path);
  f.write(bytes.data(), bytes.size());
  f.commit();
}

}  // namespace kv
