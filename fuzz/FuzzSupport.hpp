#pragma once
// What every fuzz target shares: a quiet log whose lines are checked, and a
// scratch folder for the readers that take a file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport
{

// Once per process: the log goes nowhere (GARAGE_FUZZ_LOG=1 shows it), and a
// log line longer than a screenful aborts, since a reader must quote outside
// bytes shortened. Scratch folders are made below $TMPDIR.
void setUp();
// A fresh folder for this process (made once, kept for the run).
const std::string& scratchDir();
// Writes bytes to a file in the scratch folder; returns its path.
std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);

} // namespace fuzzsupport
