/*
 * Writes data through POSIX calls in two ways that share the same exclusive create and full-write
 * helpers. An export goes to a temporary file in the target's folder, is synced and closed, and
 * only then renamed over the target. A drag-out file goes into a newly made folder, and the object
 * remembers both paths so that the next write or the destructor can remove them.
 */
#include "editor/ORVFileWriting.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr mode_t EXPORT_MODE = 0644;
constexpr mode_t DRAG_FILE_MODE = 0600;
constexpr int TEMPORARY_NAME_TRIES = 16;

// One write may take only part of the data: if 4096 of 10000 bytes are accepted, the loop goes on
// with the other 5904. An interrupted call is repeated, and a result of 0 counts as failure so the
// loop cannot spin forever.
bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A new file that did not exist before, never a symlink's target.
int createExclusive(const juce::String& path, mode_t mode) {
    return ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

} // namespace

ORVFileWriteResult ORVWriteFileReplacing(const juce::File& target, const void* data, size_t size) {
    const juce::File folder = target.getParentDirectory();
    juce::Random random;
    int fd = -1;
    juce::String temporary;
    for (int k = 0; k < TEMPORARY_NAME_TRIES && fd < 0; ++k) {
        temporary = folder.getChildFile("." + target.getFileName() + "." +
                                        juce::String::toHexString(random.nextInt64()) + ".tmp")
                        .getFullPathName();
        fd = createExclusive(temporary, EXPORT_MODE);
        // Only a name that is already taken is worth another try; other errors, such as a missing
        // folder, would come back with each new name.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return ORVFileWriteResult::cannotOpen;
    // The sync comes before the rename, so the new name does not replace the old file while data
    // is still waiting to be stored. The close stands apart, so the descriptor is released even
    // after a failed write.
    const bool written = writeAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0) {
        ::unlink(temporary.toRawUTF8());
        return ORVFileWriteResult::cannotWrite;
    }
    return ORVFileWriteResult::ok;
}

ORVDragOutFile::~ORVDragOutFile() { remove(); }

void ORVDragOutFile::remove() {
    // The file goes first because rmdir removes only an empty folder. Clearing both paths
    // afterwards makes a second call do nothing.
    if (filePath != juce::File()) ::unlink(filePath.getFullPathName().toRawUTF8());
    if (folderPath != juce::File()) ::rmdir(folderPath.getFullPathName().toRawUTF8());
    filePath = juce::File();
    folderPath = juce::File();
}

juce::String ORVDragOutFile::write(const juce::String& name, const void* data, size_t size) {
    remove();
    // A separator or a dot name would lead out of the private folder.
    if (name.isEmpty() || name.containsChar('/') || name == "." || name == "..") return {};
    const juce::String pattern =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("orvelv-drag-XXXXXX").getFullPathName();
    // mkdtemp overwrites the X characters in place, so it needs a writable copy with room for the
    // ending zero.
    std::vector<char> buffer(static_cast<size_t>(pattern.getNumBytesAsUTF8()) + 1);
    pattern.copyToUTF8(buffer.data(), buffer.size());
    // mkdtemp makes the folder with mode 0700 under a fresh random name.
    if (::mkdtemp(buffer.data()) == nullptr) return {};
    folderPath = juce::File(juce::String::fromUTF8(buffer.data()));
    const juce::File file = folderPath.getChildFile(name);
    const int fd = createExclusive(file.getFullPathName(), DRAG_FILE_MODE);
    if (fd < 0) {
        remove();
        return {};
    }
    // Recorded before writing, so that remove() also finds a half-written file.
    filePath = file;
    const bool written = writeAll(fd, data, size);
    if (::close(fd) != 0 || !written) {
        remove();
        return {};
    }
    return file.getFullPathName();
}
