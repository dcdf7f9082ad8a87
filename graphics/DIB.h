#pragma once
// A 24-bit picture in memory (the device-independent bitmap): rows top to bottom, B, G, R bytes,
// the stride a multiple of 4, two spare rows below the picture, and an 8-bit alpha plane.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/AlphaPlane.h"

class CArchive;

class CDIB {
  public:
    // Also sets the process-wide MMX flag from the processor.
    CDIB();
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // Window-message hook; a plain picture ignores every message.
    virtual void HandleMessage(std::uint32_t message);
    // Loads a BMP file image: 0 success; 1 malformed, no memory or already holding a picture;
    // 3 not a 24-bit BMP. The middle argument is unused.
    virtual int LoadFromMemory(std::span<const std::uint8_t> file, int unused = 0);
    // Frees the pixel store; the picture can be created again.
    virtual void Release();

    // Reads a BMP from the archive, or as a loose file when `archive` is null. Results as
    // LoadFromMemory; 1 also when the member or file is missing or unreadable.
    int Read(std::string_view name, const CArchive* archive);
    // A zero-filled picture with a blank alpha plane; bitCount 24 or 1. 0 success (also when a
    // picture exists already, which is kept), 1 failure.
    int CreateBlank(int width, int height, int planes = 1, int bitCount = 24);

    std::uint8_t* Row(int y) const { return bits + static_cast<std::ptrdiff_t>(stride) * y; }
    // Copies 0x00RRGGBB pixels, `width` a row, top row first, over the whole picture.
    void CopyFromXrgb(std::span<const std::uint32_t> pixels);
    bool IsCreated() const { return created != 0; }

    const char* objectName = "CDIB";
    std::uint8_t* bits = nullptr;  // row 0, the top row
    std::int32_t hasAlpha = 0;     // 1 when the alpha plane came with the picture
    CAlphaPlane alpha;
    std::int32_t stride = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string fileName = "none";  // at most 255 bytes
    std::int32_t bitCount = 0;
    std::int32_t imageSize = 0;
    std::int32_t created = 0;

  protected:
    void SetFileName(std::string_view name);

  private:
    // Reads a member of the archive and loads it; logs a member that is not a 24-bit BMP.
    int ReadMember(std::string_view name, const CArchive& archive);

    std::unique_ptr<std::uint8_t[]> storage_;
};

// The picture as a 24-bit BMP file, with its alpha plane appended when asked (reserved 1 set).
std::vector<std::uint8_t> EncodeBmp(const CDIB& dib, bool withAlpha);
// Writes EncodeBmp's file (replacing an existing one only once it is complete); false on failure.
bool WriteBmp(std::string_view path, const CDIB& dib, bool withAlpha);

// Reads a 24-bit BMP and makes a plane of its size from the blue byte of every pixel (masks and
// transition rules). 0 success, 1 failure.
int LoadPlaneFromBmp(CAlphaPlane& plane, std::string_view name, const CArchive* archive);
