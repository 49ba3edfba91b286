#pragma once

class QFileInfo;

/// How a document's link to a local file is judged before the desktop is asked
/// to open it: by what the file is, never by its name alone.
class TLinkTarget {
public:
    /// True when the desktop would run target rather than show it: a file with
    /// the executable bit, a script (it starts with "#!"), a desktop entry, or a
    /// file whose type in the shared MIME database (by its content, and by its
    /// name) is a program, a script, a launcher, an installer or a package.
    /// Folders are never programs.
    static bool runsWhenOpened(const QFileInfo &target);
};
