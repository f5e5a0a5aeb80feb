/*
 * Packs a style's text and the files it names into one zlib-compressed container and reads it
 * back, and loads a style from packed or text bytes. PackStyle writes length-prefixed
 * little-endian records, the text first under an empty name, and puts a 24-byte header before the
 * compressed stream. UnpackStyle checks that header field by field, inflates, verifies the CRC-32
 * and reads the records back through TPayloadReader. LoadStyleData chooses the packed or text path
 * and hands the text to ParseStyle, and the disk functions supply pictures from the style's
 * folder.
 */
#include "platform/themes/stylefile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <unordered_set>

namespace kalvora {

namespace {
// "\x8B" keeps the file from reading as text; "\r\n" and "\x1A\n" reveal line-end conversion.
constexpr uint8_t kSignature[8] = {0x8B, 'K', 'V', 'S', '\r', '\n', 0x1A, '\n'};
// Field offsets: version at 8, flags at 10, unpacked size at 12, compressed size at 16, and at 20
// the CRC-32 of the unpacked payload.
constexpr size_t kHeaderSize = 24;  // signature, version u16, flags u16, sizes u32 x 2, crc u32
constexpr uint32_t kMaxPayload = static_cast<uint32_t>(kMaxStyleFileSize);

// All fields are little-endian: Put16(out, 0x1234) appends 0x34 then 0x12, and Get16 reads those
// two bytes back as 0x1234. The 32-bit forms are two 16-bit halves, low half first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
uint32_t Get16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Reads the unpacked payload from front to back. Each read first checks that enough bytes remain
// and raises EStyleError rather than reading past the end, so a damaged count or length cannot run
// off the buffer. The reader keeps a reference to the source name, so that name must outlive it.
class TPayloadReader {
public:
  TPayloadReader(std::span<const uint8_t> b, const String& source) : B(b), Source(source) {}
  uint32_t U32() {
    Need(4);
    uint32_t v = Get32(&B[Pos]);
    Pos += 4;
    return v;
  }
  uint32_t U16() {
    Need(2);
    uint32_t v = Get16(&B[Pos]);
    Pos += 2;
    return v;
  }
  std::vector<uint8_t> Bytes(uint32_t n) {
    Need(n);
    std::vector<uint8_t> v(B.data() + Pos, B.data() + Pos + n);
    Pos += n;
    return v;
  }
  bool AtEnd() const { return Pos == B.size(); }

private:
  void Need(size_t n) {
    if (B.size() - Pos < n) throw EStyleError(Source, 0, 0, "the style file is damaged (its contents end early)");
  }
  std::span<const uint8_t> B;
  const String& Source;
  size_t Pos = 0;
};

// Each record is a 16-bit name length, the name bytes, a 32-bit data length and then the data.
void AppendEntry(std::vector<uint8_t>& out, const String& name, std::span<const uint8_t> data) {
  Put16(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

String Folder(const String& path) {
  size_t slash = path.rfind('/');
  return slash == String::npos ? String() : path.substr(0, slash + 1);
}
}  // namespace

// The lambda captures this, so the TStyleSource must outlive the reader it returns.
TStyleFileReader TStyleSource::Reader() const {
  return [this](const String& name) -> std::vector<uint8_t> {
    for (const auto& f : Files)
      if (f.first == name) return f.second;
    throw EReadError("file '" + name + "' is not in the style file");
  };
}

bool IsPackedStyle(std::span<const uint8_t> bytes) {
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

std::vector<uint8_t> PackStyle(const TStyleSource& source) {
  std::vector<uint8_t> payload;
  // The count includes the text entry, which UnpackStyle requires as the first, unnamed entry.
  Put32(payload, static_cast<uint32_t>(source.Files.size() + 1));
  AppendEntry(payload, "", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(source.Text.data()), source.Text.size()));
  for (const auto& f : source.Files) AppendEntry(payload, f.first, f.second);
  if (payload.size() > kMaxPayload) throw EStyleError("style", 0, 0, "the style is larger than 64 MiB");

  // Compresses into the space after a reserved header, sized by compressBound for the worst case,
  // then shrinks the buffer to what zlib wrote. The header can only be built once the compressed
  // size is known, and it is then copied over the first 24 bytes.
  uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
  std::vector<uint8_t> out(kHeaderSize + packedSize);
  if (compress2(out.data() + kHeaderSize, &packedSize, payload.data(), static_cast<uLong>(payload.size()), 9) != Z_OK)
    throw EOutOfResources("the style could not be compressed");
  out.resize(kHeaderSize + packedSize);
  std::vector<uint8_t> header(kSignature, kSignature + sizeof kSignature);
  Put16(header, kStylePackVersion);
  Put16(header, 0);
  Put32(header, static_cast<uint32_t>(payload.size()));
  Put32(header, static_cast<uint32_t>(packedSize));
  Put32(header, static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size()))));
  std::copy(header.begin(), header.end(), out.begin());
  return out;
}

TStyleSource UnpackStyle(std::span<const uint8_t> bytes, const String& source) {
  auto fail = [&](const String& what) -> void { throw EStyleError(source, 0, 0, what); };
  // A file that holds only part of the signature, such as its first 5 bytes, is reported as
  // truncated rather than foreign.
  bool signaturePrefix = !bytes.empty() && bytes.size() < sizeof kSignature &&
                         std::memcmp(bytes.data(), kSignature, bytes.size()) == 0;
  if (signaturePrefix) fail("the style file is truncated");
  if (!IsPackedStyle(bytes)) fail("not a style file (unknown signature)");
  if (bytes.size() < kHeaderSize) fail("the style file is truncated");
  uint32_t version = Get16(&bytes[8]);
  uint32_t payloadSize = Get32(&bytes[12]);
  uint32_t packedSize = Get32(&bytes[16]);
  uint32_t crc = Get32(&bytes[20]);
  if (version == 0) fail("the style file is damaged (format version 0)");
  if (version > kStylePackVersion)
    fail("the style file was made by a newer program (format " + IntToStr(version) + "; this program reads up to " +
         IntToStr(kStylePackVersion) + ")");
  if (Get16(&bytes[10]) != 0) fail("the style file uses features this program does not know");
  // The compressed stream must fill the rest of the file exactly: 24 header bytes plus packedSize,
  // no more and no less.
  if (packedSize > bytes.size() - kHeaderSize) fail("the style file is truncated");
  if (packedSize < bytes.size() - kHeaderSize) fail("the style file is damaged (bytes after its end)");
  if (payloadSize > kMaxPayload) fail("the style file is damaged (its contents would be larger than 64 MiB)");
  // Deflate packs at most 1032 bytes into one: a size the compressed bytes cannot reach is
  // refused before anything is reserved for it.
  if (payloadSize > uint64_t{packedSize} * 1032 + 64) fail("the style file is damaged (its contents cannot unpack to the size it gives)");

  // Left uninitialised: only what unpacking writes is ever touched.
  std::unique_ptr<uint8_t[]> buffer = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(payloadSize, 1));
  // got carries the buffer size in and the unpacked size out. A stream that unpacks to fewer bytes
  // than the header states, or that needs more room, is refused.
  uLongf got = payloadSize;
  int rc = uncompress(buffer.get(), &got, bytes.data() + kHeaderSize, packedSize);
  if (rc != Z_OK || got != payloadSize) fail("the style file is damaged (its compressed contents do not unpack)");
  std::span<const uint8_t> payload(buffer.get(), payloadSize);
  // The CRC covers the whole unpacked payload, so every byte the entry loop reads has already
  // matched the header.
  if (crc32(0, payload.data(), static_cast<uInt>(payload.size())) != crc) fail("the style file is damaged (checksum mismatch)");

  TPayloadReader r(payload, source);
  uint32_t count = r.U32();
  if (count == 0) fail("the style file is damaged (bad entry count)");
  if (count > kMaxStyleEntries)
    fail("the style file holds " + IntToStr(count) + " entries; a style holds its text and at most " +
         IntToStr(kMaxStylePictures) + " pictures (the limit)");
  TStyleSource out;
  std::unordered_set<String> names;
  // Entry 0 must be the style text under an empty name. Every later entry must be a named file
  // whose name passes StyleFileNameProblem and is unique, which the set enforces.
  for (uint32_t i = 0; i < count; ++i) {
    std::vector<uint8_t> name = r.Bytes(r.U16());
    std::vector<uint8_t> data = r.Bytes(r.U32());
    String n(name.begin(), name.end());
    if (i == 0) {
      if (!n.empty()) fail("the style file is damaged (no style text)");
      out.Text.assign(data.begin(), data.end());
    } else {
      if (n.empty()) fail("the style file is damaged (an unnamed file)");
      String problem = StyleFileNameProblem(n);
      if (problem == kOutsideStyleFolder) fail("the style file holds a file outside its folder: '" + PrintableName(n) + "'");
      if (!problem.empty()) fail("the style file is damaged (the name of file " + IntToStr(i) + " " + problem + ": '" + PrintableName(n) + "')");
      if (!names.insert(n).second) fail("the style file is damaged (it holds '" + n + "' twice)");
      out.Files.emplace_back(std::move(n), std::move(data));
    }
  }
  // Every payload byte must belong to an entry; leftover bytes mean a count or a length is wrong.
  if (!r.AtEnd()) fail("the style file is damaged (data after its last entry)");
  return out;
}

TStyleData LoadStyleData(std::span<const uint8_t> bytes, const String& source, const TStyleFileReader& files) {
  // Only the first byte decides. Input that starts with 0x8B goes to UnpackStyle, which rejects a
  // wrong signature or a short header itself.
  if (!bytes.empty() && bytes[0] == kSignature[0]) {
    TStyleSource s = UnpackStyle(bytes, source);
    return ParseStyle(s.Text, source, s.Reader());
  }
  // A text style begins, after blanks and comments, with "kvstyle".
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Skips a UTF-8 byte-order mark, then alternates between skipping blanks and skipping whole //
  // comments. A comment pass stops at the line end, and the next blank pass consumes it.
  size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    if (text.substr(i, 2) != "//") break;
    while (i < text.size() && text[i] != '\n') ++i;
  }
  if (text.substr(i, 7) != "kvstyle") throw EStyleError(source, 0, 0, "not a style file (unknown signature)");
  return ParseStyle(text, source, files);
}

// The stream is checked again after close, so a failed final flush is reported as a write error.
void WriteFileBytes(const String& path, std::span<const uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EReadError("cannot create '" + path + "'");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw EReadError("cannot write '" + path + "'");
}

TStyleSource ReadStyleSource(const String& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxStyleFileSize);
  if (IsPackedStyle(bytes)) throw EStyleError(path, 0, 0, "this is a packed style, not a style text");
  TStyleSource source;
  source.Text.assign(bytes.begin(), bytes.end());
  String folder = Folder(path);
  // Reads each named picture from the style's folder and records only the first read of each name.
  // Files therefore ends up holding every file the parse asked for, once each, in order of first
  // use.
  auto reader = [&](const String& name) {
    std::vector<uint8_t> file = ReadFileBytes(folder + name, kMaxStyleFileSize);
    for (const auto& f : source.Files)
      if (f.first == name) return file;
    source.Files.emplace_back(name, file);
    return file;
  };
  // The parse result is discarded. The parse only checks the whole style and drives the reader
  // that fills source.Files, and any EStyleError propagates to the caller.
  LoadStyleData(bytes, path, reader);
  return source;
}

TStyleData LoadStyleFile(const String& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path, kMaxStyleFileSize);
  String folder = Folder(path);
  return LoadStyleData(bytes, path, [&](const String& name) { return ReadFileBytes(folder + name, kMaxStyleFileSize); });
}

}  // namespace kalvora
