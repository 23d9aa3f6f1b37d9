#pragma once
// Level documents read once a run and shared: a replay, a second race and the
// preload's picture list all use one reading of a file. A reading may start
// ahead on a worker (while the screen before the race animates); its error
// lines are logged when the document is taken, on the taking thread. A
// document is read again once FileUtils' asset folders change.
// Both calls belong to the game thread.
#include "levelkit/LevelDocument.hpp"

#include <memory>
#include <string>

namespace levelkit
{

// Starts parsing the document of an asset name on a worker, unless it is
// read already for the folders as they are or a reading is under way. The
// bytes are read here (a moment); anything odd about the file is left for
// levelDocument() to read and report.
void readLevelAhead(const std::string& fileName);

// The document of an asset name: the reading ahead when there is one (its
// errors logged now), else read here. Null when it cannot be read (logged at
// that reading, not at every call).
std::shared_ptr<const LevelDocument> levelDocument(const std::string& fileName);

} // namespace levelkit
