// The manifest: every file name the game loads, one per line ('#' comments).
// Sounds are asked for under their original names (.mp3, .m4a, .caf); the
// studio writes the same stem as WAV, which the audio back end finds.
#pragma once

#include <string>
#include <vector>

namespace assetgen
{

std::vector<std::string> readManifest(const std::string& path);

bool isSoundName(const std::string& name);
// The file the studio writes for a manifest name ("Car_Start.m4a" -> "Car_Start.wav").
std::string writtenNameFor(const std::string& manifestName);

struct FileInfo {
    std::string kind; // "png", "jpeg", "wav", "plist", "json", "" when unknown
    int width = 0;    // pictures
    int height = 0;
};
// Checks that the file at `path` is a valid file of the type its name says
// (PNG signature + IHDR, JPEG SOI ... EOI with a frame header, RIFF/WAVE with
// fmt and data chunks, XML plist, JSON object). Returns an error message, or ""
// when valid; fills `info`.
std::string checkFile(const std::string& path, FileInfo* info = nullptr);

} // namespace assetgen
