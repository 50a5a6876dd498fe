/*
 * Compares the file utilities with std::filesystem for path handling and with direct Win32 calls
 * for listing, measuring, copying, reading and removing. The test trees are built on first use
 * inside function statics and then shared. Benchmarks that only read use them directly, while the
 * removals work on a fresh copy from CopyOffTheClock. SearchTree is the walker behind the bare
 * tree walk, size and copy, and its parent-first order is what lets the copy make folders before
 * their files.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "qxutil/base/scoped_resource.h"
#include "qxutil/files/file_enumerator.h"
#include "qxutil/files/file_path.h"
#include "qxutil/files/file_util.h"
#include "support/comparison.h"
#include "support/host.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using qx::file_util::FileEnumerator;

// Handled purely as text, so nothing has to exist at this path. It includes characters outside
// ASCII.
constexpr wchar_t kPath[] = LR"(C:\Users\张三\AppData\Roaming\Demo\data\quotes.dat)";
constexpr int kFileCount = 10'000;
constexpr size_t kLargeFileSize = 64 * 1024 * 1024;

// 20 folders of 99 subfolders each: 2,000 folders, and 5 files of 100 bytes in each, 10,000 files.
const std::filesystem::path& TreeOfManyFolders() {
  static const qxtest::TempFolder tree;
  // This is the last file the loops write, so finding it means the tree is complete and later
  // calls skip the work.
  if (!std::filesystem::exists(tree / "19" / "98" / "4.dat")) {
    for (int top = 0; top < 20; ++top) {
      // The value -1 stands for the top folder itself, which also gets files: 20 x (1 + 99)
      // folders x 5 files = 10,000.
      for (int sub = -1; sub < 99; ++sub) {
        const std::filesystem::path folder =
            sub < 0 ? tree / std::to_string(top) : tree / std::to_string(top) / std::to_string(sub);
        for (int file = 0; file < 5; ++file) {
          qxtest::WriteBytes(folder / (std::to_string(file) + ".dat"), std::string(100, 'x'));
        }
      }
    }
  }
  return tree.path();
}

// Turns an operation on two paths into a benchmark body. Path is named by the caller and picks the
// class under test; Operation is deduced. Both paths are built before the loop, so only the
// operation and its result are timed.
template <class Path, class Operation>
qxbench::Comparison::Body OnPath(Operation operation) {
  return [operation](benchmark::State& state) {
    const Path path(kPath);
    const Path name(L"index.cfg");
    for (auto _ : state) benchmark::DoNotOptimize(operation(path, name));
  };
}

const qxbench::Comparison kAppend(
    "files/append", 1.0,
    OnPath<qx::FilePath>([](auto& path, auto& name) { return path.Append(name); }),
    OnPath<fs::path>([](auto& path, auto& name) { return path / name; }));
const qxbench::Comparison kDirName(
    "files/dir_name", 1.0, OnPath<qx::FilePath>([](auto& path, auto&) { return path.DirName(); }),
    OnPath<fs::path>([](auto& path, auto&) { return path.parent_path(); }));
const qxbench::Comparison kExtension(
    "files/extension", 1.0,
    OnPath<qx::FilePath>([](auto& path, auto&) { return path.Extension(); }),
    OnPath<fs::path>([](auto& path, auto&) { return path.extension(); }));

const fs::path& FolderOfManyFiles() {
  static const qxtest::TempFolder folder;
  if (!fs::exists(folder / "0.dat")) {
    for (int i = 0; i < kFileCount; ++i) {
      qxtest::WriteBytes(folder / (std::to_string(i) + ".dat"), "");
    }
  }
  return folder.path();
}

void EnumerateOurs(benchmark::State& state) {
  const qx::FilePath folder(FolderOfManyFiles());
  for (auto _ : state) {
    // Next() returns an empty path when the entries run out.
    FileEnumerator files(folder, /*recursive=*/false, FileEnumerator::FILES);
    while (!files.Next().empty()) continue;
  }
}

void EnumerateBare(benchmark::State& state) {
  // The peer only steps through the records: it builds no paths and does not look at attributes,
  // so it stands for the system's share of the cost.
  const fs::path pattern = FolderOfManyFiles() / "*";
  for (auto _ : state) {
    WIN32_FIND_DATAW record;
    const qx::ScopedFindHandle search(::FindFirstFileW(pattern.c_str(), &record));
    while (::FindNextFileW(search.Get(), &record)) continue;
  }
}

const qxbench::Comparison kEnumerate("files/enumerate", 1.2, EnumerateOurs, EnumerateBare);

// The walks of a whole tree, against the system's own search of each folder by name.

// Calls `visit` with each entry's path and record below `folder`, depth first.
void SearchTree(const std::wstring& folder,
                const std::function<void(const std::wstring&, const WIN32_FIND_DATAW&)>& visit) {
  // Each level of recursion has its own record and search handle, so a nested walk cannot disturb
  // its parent's. One handle stays open per level of depth.
  WIN32_FIND_DATAW record;
  const qx::ScopedFindHandle search(
      ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoStandard, &record,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  // A folder that cannot be searched is passed over without a report to the caller.
  if (!search) return;
  // The first record is already filled in by the opening call, hence the test at the end.
  do {
    const std::wstring_view name = record.cFileName;
    // Here `continue` jumps to the loop's condition and so fetches the next record. Following
    // either of these names would recurse without end.
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L'\\' + record.cFileName;
    visit(path, record);
    // The folder itself has been visited by now, so a visitor always sees it before its contents.
    if (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) SearchTree(path, visit);
  } while (::FindNextFileW(search.Get(), &record));
}

void WalkTreeOurs(benchmark::State& state) {
  const qx::FilePath tree(TreeOfManyFolders());
  for (auto _ : state) {
    FileEnumerator entries(tree, /*recursive=*/true,
                           FileEnumerator::FILES | FileEnumerator::DIRECTORIES);
    WIN32_FIND_DATAW record;
    for (qx::FilePath path = entries.Next(); !path.empty(); path = entries.Next()) {
      // Fetches the record of the entry that Next() has just returned, so it has to come before
      // the following Next().
      entries.GetFindInfo(&record);
      benchmark::DoNotOptimize(record);
    }
  }
}

void WalkTreeBare(benchmark::State& state) {
  const std::wstring tree = TreeOfManyFolders().wstring();
  for (auto _ : state) {
    SearchTree(tree, [](const std::wstring& path, const WIN32_FIND_DATAW& record) {
      benchmark::DoNotOptimize(path);
      benchmark::DoNotOptimize(record);
    });
  }
}

const qxbench::Comparison kWalkTree("files/enumerate_tree", 1.2, WalkTreeOurs, WalkTreeBare);

void TreeSizeOurs(benchmark::State& state) {
  const qx::FilePath tree(TreeOfManyFolders());
  for (auto _ : state) benchmark::DoNotOptimize(qx::file_util::ComputeDirectorySize(tree));
}

void TreeSizeBare(benchmark::State& state) {
  const std::wstring tree = TreeOfManyFolders().wstring();
  for (auto _ : state) {
    int64_t size = 0;
    SearchTree(tree, [&](const std::wstring&, const WIN32_FIND_DATAW& record) {
      // The high half is widened before the shift, since shifting a 32-bit value by 32 is
      // undefined. A high half of 1 and a low half of 5 give 4,294,967,301.
      size += int64_t{record.nFileSizeHigh} << 32 | record.nFileSizeLow;
    });
    benchmark::DoNotOptimize(size);
  }
}

const qxbench::Comparison kTreeSize("files/directory_size", 1.2, TreeSizeOurs, TreeSizeBare);

// Copying the tree, against the system's own copy of each file by name, read back and compared.

bool HaveSameBytes(const std::wstring& a, const std::wstring& b) {
  // Compares two files block by block. A file that cannot be opened or read counts as different,
  // and two empty files count as equal.
  const qx::ScopedKernelHandle first(::CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                   nullptr, OPEN_EXISTING,
                                                   FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  const qx::ScopedKernelHandle second(::CreateFileW(b.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                    nullptr, OPEN_EXISTING,
                                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!first || !second) return false;
  // Static to keep 128 KiB off the stack, which also means that two threads must not run this
  // function at once.
  static char block_a[64 * 1024], block_b[64 * 1024];
  for (;;) {
    DWORD read_a = 0, read_b = 0;
    // The counts are compared first, so memcmp looks only at bytes that both reads delivered.
    if (!::ReadFile(first.Get(), block_a, sizeof(block_a), &read_a, nullptr) ||
        !::ReadFile(second.Get(), block_b, sizeof(block_b), &read_b, nullptr) || read_a != read_b ||
        std::memcmp(block_a, block_b, read_a) != 0) {
      return false;
    }
    // The counts are equal here, so zero means that both files ended together.
    if (read_a == 0) return true;
  }
}

// A fresh copy in each iteration; removing it is not timed.
void CopyTreeTimed(benchmark::State& state, const std::function<bool(const fs::path&)>& copy) {
  const qxtest::TempFolder target;
  // Left for `copy` to create. CopyTreeBare counts an existing folder as a failure, so the copy
  // has to be gone before the next iteration.
  const fs::path made = target / "copy";
  for (auto _ : state) {
    if (!copy(made)) state.SkipWithError("the copy failed");
    state.PauseTiming();
    fs::remove_all(made);
    state.ResumeTiming();
  }
}

void CopyTreeOurs(benchmark::State& state) {
  const qx::FilePath tree(TreeOfManyFolders());
  CopyTreeTimed(state, [&](const fs::path& made) {
    return qx::file_util::CopyDirectory(tree, qx::FilePath(made), /*recursive=*/true);
  });
}

void CopyTreeBare(benchmark::State& state) {
  const std::wstring tree = TreeOfManyFolders().wstring();
  CopyTreeTimed(state, [&](const fs::path& made) {
    const std::wstring copy = made.wstring();
    // SearchTree reports only what lies below the folder, so the root of the copy is made here.
    bool copied = ::CreateDirectoryW(copy.c_str(), nullptr);
    SearchTree(tree, [&](const std::wstring& path, const WIN32_FIND_DATAW& record) {
      // Each path begins with `tree`, so cutting that many characters leaves a tail such as
      // \19\98\4.dat to add to the copy's root.
      const std::wstring target = copy + path.substr(tree.size());
      if (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // `copied` stands last so that the call still runs after an earlier failure, while the
        // failure is kept. The file branch follows the same rule.
        copied = ::CreateDirectoryW(target.c_str(), nullptr) && copied;
      } else {
        copied = ::CopyFileW(path.c_str(), target.c_str(), /*bFailIfExists=*/FALSE) &&
                 HaveSameBytes(path, target) && copied;
      }
    });
    return copied;
  });
}

const qxbench::Comparison kCopyTree("files/copy_tree", 1.3, CopyTreeOurs, CopyTreeBare);

fs::path LargeFile() {
  static const qxtest::TempFolder folder;
  const fs::path file = folder / "large.dat";
  if (!fs::exists(file)) qxtest::WriteBytes(file, std::string(kLargeFileSize, 'x'));
  return file;
}

void ReadOurs(benchmark::State& state) {
  const qx::FilePath path(LargeFile());
  for (auto _ : state) {
    // A new string in each iteration, so that its allocation is timed, as it is in the peer.
    std::string contents;
    if (!qx::file_util::ReadFileToString(path, &contents)) state.SkipWithError("cannot read");
  }
}

void ReadInOneCall(benchmark::State& state) {
  const fs::path path = LargeFile();
  for (auto _ : state) {
    const qx::ScopedKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                    nullptr, OPEN_EXISTING, 0, nullptr));
    // The low 32 bits are enough for a 64 MiB file. ReadFile later overwrites `size` with the
    // number of bytes read.
    DWORD size = ::GetFileSize(file.Get(), nullptr);
    std::string contents(size, '\0');
    if (!::ReadFile(file.Get(), contents.data(), size, &size, nullptr)) {
      state.SkipWithError("cannot read");
    }
  }
}

const qxbench::Comparison kRead("files/read_to_string", 1.3, ReadOurs, ReadInOneCall);

// Removals: ours against the system's calls by name, each run on a fresh copy of the same tree,
// which the host makes off the clock.

constexpr int kMatchCount = 1'000;

const fs::path& FolderOfAThousandMatches() {
  static const qxtest::TempFolder folder;
  // The last of the numbered files serves as the sign that the folder was filled earlier.
  if (!fs::exists(folder / "999.dat")) {
    for (int i = 0; i < kMatchCount; ++i) {
      qxtest::WriteBytes(folder / (std::to_string(i) + ".dat"), "");
    }
    // Does not match *.dat, so the pattern has something to pass over.
    qxtest::WriteBytes(folder / "kept.txt", "");
  }
  return folder.path();
}

// A fresh copy of `tree`, to be removed in this run.
fs::path CopyOffTheClock(benchmark::State& state, const fs::path& tree) {
  // One scratch path is reused by all the removal benchmarks.
  static const qxtest::TempFolder scratch;
  const fs::path copy = scratch / "copy";
  state.PauseTiming();
  // Whatever the previous run left, such as kept.txt, must go first: cp would put the tree inside
  // an existing folder instead of making it the copy. With -f, rm also succeeds when there is
  // nothing to remove.
  if (qxtest::RunOnHost({"rm", "-rf", "--", qxtest::HostPath(copy)}) != 0 ||
      qxtest::RunOnHost({"cp", "-a", "--", qxtest::HostPath(tree), qxtest::HostPath(copy)}) != 0) {
    state.SkipWithError("cannot copy the tree");
  }
  state.ResumeTiming();
  return copy;
}

void RemoveTreeByName(const std::wstring& folder) {
  {
    // The enclosing block closes the search before RemoveDirectoryW. An open search holds on to
    // the folder, so its removal could not complete and the parent would not yet be empty.
    WIN32_FIND_DATAW record;
    const qx::ScopedFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &record));
    if (search) {
      do {
        const std::wstring_view name = record.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L'\\' + record.cFileName;
        if (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          // Contents go first, because RemoveDirectoryW takes only an empty folder.
          RemoveTreeByName(path);
        } else {
          ::DeleteFileW(path.c_str());
        }
      } while (::FindNextFileW(search.Get(), &record));
    }
  }
  ::RemoveDirectoryW(folder.c_str());
}

void DeleteTreeOurs(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path copy = CopyOffTheClock(state, TreeOfManyFolders());
    if (!qx::file_util::Delete(qx::FilePath(copy), /*recursive=*/true)) {
      state.SkipWithError("the tree stayed");
    }
  }
}

void DeleteTreeByName(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path copy = CopyOffTheClock(state, TreeOfManyFolders());
    RemoveTreeByName(copy.native());
    // RemoveTreeByName ignores the results of its calls, so success is judged by whether the root
    // is gone.
    if (fs::exists(copy)) state.SkipWithError("the tree stayed");
  }
}

const qxbench::Comparison kDeleteTree("files/delete_tree", 1.5, DeleteTreeOurs, DeleteTreeByName);

void DeleteMatchesOurs(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path copy = CopyOffTheClock(state, FolderOfAThousandMatches());
    if (!qx::file_util::Delete(qx::FilePath(copy / "*.dat"), /*recursive=*/false)) {
      state.SkipWithError("a match stayed");
    }
  }
}

void DeleteMatchesByName(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path copy = CopyOffTheClock(state, FolderOfAThousandMatches());
    WIN32_FIND_DATAW record;
    const qx::ScopedFindHandle search(::FindFirstFileW((copy / "*.dat").c_str(), &record));
    if (!search) state.SkipWithError("nothing matched");
    do {
      // The search returns bare names, so each is joined to the folder again.
      if (!::DeleteFileW((copy / record.cFileName).c_str())) state.SkipWithError("a match stayed");
    } while (::FindNextFileW(search.Get(), &record));
  }
}

const qxbench::Comparison kDeleteMatches("files/delete_matches", 1.5, DeleteMatchesOurs,
                                         DeleteMatchesByName);

}  // namespace
