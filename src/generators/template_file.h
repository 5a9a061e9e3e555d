#pragma once
// Profile template files (".TMP"): every contour of the profile editor with its point kinds and
// spline steps, saved and loaded from the editor's File menu.
//
// The file is a text file of the line layer: "BRVK3D-TEMPLATE", "VERSION" and the version,
// "DATE" and the date, then the keys ">TMP_POINTS" (n), ">TMP_POINTSTART" (n lines "x;y"),
// ">TMP_LINEFLAGSTART" (n kinds: 0 corner, 1 spline), ">TMP_BSPLINENOSTART" (n steps),
// ">TMP_POLYNO" (contours), ">TMP_LAYER" (the contour being edited, from 1), ">TMP_POLYPOINTS"
// (one point count per contour) and ">EOF". The points are the packed template, contour after
// contour. No editor switch (caps, open path, build values) is stored.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* TemplateFileMagic = "BRVK3D-TEMPLATE";

// A template as read from a file, before it replaces the profile.
struct ProfileTemplateData {
    std::vector<double> x, y;          // points 0..n-1
    std::vector<std::uint8_t> kinds;   // 0 corner, 1 spline
    std::vector<std::uint8_t> steps;   // spline steps, 0 for corners
    std::vector<std::int32_t> counts;  // points of each contour; one entry per contour
    std::int32_t layer = 0;            // the contour being edited, from 0
};

// The panel's template commands: 1 save (the work contour needs 3 points, else message 148
// line 1), 2 load (the work contour must be empty, else message 149).
void TemplateFileCommand(int which);
// Asks for a file and writes the profile to it; the file is put in place only when every line
// was written, so an old file of that name stays as it was after a failure (message 143).
void SaveTemplateFile();
// Asks for a file and loads it in place of every contour. A file that is not a template, is cut
// short or holds counts the tables cannot take changes nothing (message 142 with the file's
// name); so does a profile whose expansion would pass the point limit (message 136).
void LoadTemplateFile();

// The lines of the file for the current profile (packed first), to the open file channel.
void WriteTemplateLines();
// Reads and checks a whole template file; false when it is not a sound template. Nothing of the
// profile is touched.
bool ReadTemplateData(const std::string& path, ProfileTemplateData& out);
// Puts a checked template in place of the profile: its contours, the edited one in the work
// buffers with its last point current, and a profile of several contours closed. False, with
// the profile as it was and message 136 queued, when its expansion passes the point limit.
bool ApplyTemplateData(const ProfileTemplateData& data);
