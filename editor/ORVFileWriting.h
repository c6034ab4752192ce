// Writing the files the user exports and the file a patch is dragged out as.
// A file the user keeps is replaced whole or not at all; the drag-out file
// lives in a folder only this user can enter, under a name nobody can guess.
#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

enum class ORVFileWriteResult { ok, cannotOpen, cannotWrite };

// Writes `size` bytes to a new file beside `target` and renames it over the
// target once every byte is on disk: a failure leaves the old file as it was.
// A symlink at the target is replaced, never written through.
ORVFileWriteResult ORVWriteFileReplacing(const juce::File& target, const void* data, size_t size);

// The drag-out file: one at a time, in a private folder (mode 0700, made with
// an unpredictable name in the system's temporary folder) that goes, with the
// file, when the next file is written or this object is destroyed.
class ORVDragOutFile {
public:
    ORVDragOutFile() = default;
    ~ORVDragOutFile();
    ORVDragOutFile(const ORVDragOutFile&) = delete;
    ORVDragOutFile& operator=(const ORVDragOutFile&) = delete;

    // The full path of the written file, or an empty string. `name` is a
    // plain file name (no folder part).
    juce::String write(const juce::String& name, const void* data, size_t size);
    // Removes the file and its folder.
    void remove();
    juce::File folder() const { return folderPath; }

private:
    juce::File folderPath, filePath;
};
