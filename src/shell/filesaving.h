#pragma once
// Where and how the program writes a file the user asked for: the one save
// dialog every export and the image save use, and a write that replaces the
// target only once the whole new file exists, so a failed write (full disk,
// read-only folder) never destroys what was there before.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The folder save dialogs start in: the user's desktop when it exists, else
// the home folder.
QString defaultSaveFolder();

// The suffixes a filter such as "*.png;; *.jpg" or "Tiff (*.tif *.tiff)"
// offers, lower case and without the dot, in order.
QStringList filterSuffixes(const QString& filter);

// name with the first suffix of filter appended, unless name already ends in
// one of the filter's suffixes (case-insensitive) or the filter offers none.
// A name typed with a final dot takes the suffix after that dot.
QString withFilterSuffix(const QString& name, const QString& filter);

// Asks for a file name through the Prompter, starting in defaultSaveFolder()
// with an empty name. A name whose suffix names one of the formats the
// filter list offers, by either of its names and in any letter case, is kept
// as typed; any other name gets the chosen filter's first suffix, so that a
// CSV dialog never writes CSV text into "results.xlsx". When that name is an
// existing file the dialog did not ask about, the user is asked whether to
// replace it, and No opens the dialog again as the user left it: the name as
// typed, in its folder, under the filter picked. Empty when the user
// cancelled. selectedFilter, when given, receives the filter the user picked.
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& filter,
                       QString* selectedFilter = nullptr);

// Writes target through a temporary file in the target's folder: write()
// receives the temporary path (it keeps the target's suffix, for writers that
// choose their format by it) and returns whether it wrote the whole file.
// Only then, once the data is on the disk, is the temporary file moved over
// target; a link is followed, and a target that exists but is no regular file,
// or that this process may not write (a read-only file, say), is refused before
// anything is written. On any failure the temporary file is removed, target is left as
// it was, false is returned and *error (when given) says why: for a writer
// that reports only failure, the file system's lack of space when it has
// (almost) none left, else that the file was not written completely.
bool writeThroughTemporary(const QString& target, const std::function<bool(const QString& tempPath)>& write,
                           QString* error = nullptr);

// The same for contents already in memory: data is written as the whole
// file, and a failed write names the system's reason.
bool writeThroughTemporary(const QString& target, const QByteArray& data, QString* error = nullptr);
