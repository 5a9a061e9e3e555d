/*
 * Builds 3DS bytes as strings from the inside out: each chunk builder returns a complete chunk
 * with its header, so nesting is done by passing one result as the content of another. The number
 * writers at the bottom put the low byte first, and the Get functions undo them. ListChunks walks
 * such bytes recursively and records where chunks lie, and ChunksOf filters that list by id.
 * Nothing is kept between calls; offsets count from the start of the string handed in.
 */
#pragma once
// A small writer of 3DS chunks for the tests (independent of the program's exporter), and a
// reader that lists the chunks of a file as the format nests them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace chunks3ds {

inline std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// Low half first, so U32(3) gives the bytes 3, 0, 0, 0.
inline std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string F32(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return U32(u);
}
// The terminator is added as a string of length one, because appending the literal "\0" would add
// nothing.
inline std::string Text(const std::string& s) { return s + std::string(1, '\0'); }
// The length counts the six header bytes too: the version chunk with its four bytes of content has
// length 10.
inline std::string Chunk(unsigned id, const std::string& content) {
    return U16(id) + U32(static_cast<std::uint32_t>(content.size() + 6)) + content;
}

struct Vec {
    float x, y, z;
};
struct Face {
    unsigned a, b, c, flags;
};

// A file: the main chunk with a version and the mesh data.
inline std::string File3ds(const std::string& meshData, const std::string& after = "") {
    return Chunk(0x4D4D, Chunk(0x0002, U32(3)) + Chunk(0x3D3D, meshData) + after);
}
inline std::string Named(const std::string& name, const std::string& content) {
    return Chunk(0x4000, Text(name) + content);
}
inline std::string Points(const std::vector<Vec>& points) {
    std::string s = U16(static_cast<unsigned>(points.size()));
    for (const Vec& p : points) s += F32(p.x) + F32(p.y) + F32(p.z);
    return Chunk(0x4110, s);
}
inline std::string Faces(const std::vector<Face>& faces, const std::string& subChunks = "") {
    std::string s = U16(static_cast<unsigned>(faces.size()));
    for (const Face& f : faces) s += U16(f.a) + U16(f.b) + U16(f.c) + U16(f.flags);
    return Chunk(0x4120, s + subChunks);
}
inline std::string Group(const std::string& material, const std::vector<unsigned>& faces) {
    std::string s = Text(material) + U16(static_cast<unsigned>(faces.size()));
    for (const unsigned f : faces) s += U16(f);
    return Chunk(0x4130, s);
}
// No count is written, unlike the other lists; a reader gets it from the chunk length, 6 + 4 per
// word.
inline std::string Smooth(const std::vector<std::uint32_t>& words) {
    std::string s;
    for (const std::uint32_t w : words) s += U32(w);
    return Chunk(0x4150, s);
}
inline std::string Mesh(const std::vector<Vec>& points, const std::vector<Face>& faces,
                        const std::string& faceSubChunks = "") {
    return Chunk(0x4100, Points(points) + Faces(faces, faceSubChunks));
}
// The triangle (0,0,0) (1,0,0) (0,1,0) as the file has it.
inline std::string TriMesh(const std::string& faceSubChunks = "") {
    return Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}}, faceSubChunks);
}
inline std::string Color24(unsigned r, unsigned g, unsigned b) {
    // The braces build the string from three characters, so a component of 0 stays a byte and does
    // not end the text.
    return Chunk(0x0011, std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)});
}
inline std::string ColorF(float r, float g, float b) { return Chunk(0x0010, F32(r) + F32(g) + F32(b)); }
inline std::string IntPercent(int v) { return Chunk(0x0030, U16(static_cast<unsigned>(v) & 0xFFFF)); }
inline std::string FloatPercent(float v) { return Chunk(0x0031, F32(v)); }
inline std::string Material(const std::string& name, const std::string& values) {
    return Chunk(0xAFFF, Chunk(0xA000, Text(name)) + values);
}
inline std::string Light(Vec at, const std::string& subChunks = "") {
    return Chunk(0x4600, F32(at.x) + F32(at.y) + F32(at.z) + subChunks);
}
inline std::string Spot(Vec target, float hotspot, float falloff) {
    return Chunk(0x4610, F32(target.x) + F32(target.y) + F32(target.z) + F32(hotspot) + F32(falloff));
}

// The bytes go through unsigned char, since a plain char of 0x80 or more may be negative and would
// spoil the upper bits. Both at and at + 1 must lie inside the string.
inline unsigned Get16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
inline std::uint32_t Get32(const std::string& b, std::size_t at) {
    return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}
inline float GetF32(const std::string& b, std::size_t at) {
    const std::uint32_t u = Get32(b, at);
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// A chunk found in a file: its id, where it starts and its length.
struct Found {
    unsigned id;
    std::size_t at;
    std::uint32_t length;
    std::size_t Content() const { return at + 6; }
};

// Every chunk of the file in order, descending into the chunks that hold others (after a name,
// a face list or a light's position where they have one).
inline void ListChunks(const std::string& b, std::size_t begin, std::size_t end, std::vector<Found>& out) {
    for (std::size_t p = begin; p + 6 <= end;) {
        const Found f{Get16(b, p), p, Get32(b, p + 2)};
        // A length below 6 could leave the loop standing still, and one past the end would leave
        // the parent. Either ends this level only; the caller goes on with the parent's next
        // sibling.
        if (f.length < 6 || p + f.length > end) return;
        // Recorded before the descent, so a parent stands ahead of its children in the list.
        out.push_back(f);
        std::size_t inner = f.Content();
        switch (f.id) {
            case 0x4D4D:
            case 0x3D3D:
            case 0x4100:
            case 0xAFFF:
            case 0xA010:
            case 0xA020:
            case 0xA030:
            case 0xA040:
            case 0xA041:
            case 0xA050:
            case 0xA080:
            case 0x2100:
                break;
            case 0x4000:
                inner = b.find('\0', inner) + 1;
                break;
            case 0x4120:
                // Skips the count and eight bytes per face: for TriMesh 2 + 8 * 1 = 10, where the
                // sub-chunks begin.
                inner += 2 + 8 * Get16(b, inner);
                break;
            case 0x4600:
                inner += 12;
                break;
            default:
                // Starting at its own end makes the recursion below do nothing for a chunk taken
                // as plain data.
                inner = p + f.length;
        }
        ListChunks(b, inner, p + f.length, out);
        p += f.length;
    }
}
inline std::vector<Found> ListChunks(const std::string& b) {
    std::vector<Found> out;
    ListChunks(b, 0, b.size(), out);
    return out;
}
inline std::vector<Found> ChunksOf(const std::string& b, unsigned id) {
    std::vector<Found> out;
    for (const Found& f : ListChunks(b))
        if (f.id == id) out.push_back(f);
    return out;
}

}  // namespace chunks3ds
