// GIF through giflib: the first image of the file at its own size, interlaced or not, in the
// colours of its local map or else the global one. Later images and the trailer are not read.
#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/picture_decoders.h"

namespace platform {
namespace {

struct Source {
  const std::string& data;
  std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* to, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  std::size_t n = length < 0 ? 0 : static_cast<std::size_t>(length);
  if (n > source->data.size() - source->at) n = source->data.size() - source->at;
  std::memcpy(to, source->data.data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

class GifFile {
 public:
  explicit GifFile(Source* source) {
    int error = 0;
    gif_ = DGifOpen(source, ReadFromMemory, &error);
  }
  ~GifFile() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_ = nullptr;
};

// Skips records up to the first image descriptor and reads it.
bool FindFirstImage(GifFileType* gif) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (type != EXTENSION_RECORD_TYPE) return false;  // the trailer, with no image before it
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

bool ReadFirstImage(GifFileType* gif, PictureSink& sink) {
  if (!FindFirstImage(gif)) return false;
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (!map || !sink.Start(image.Width, image.Height)) return false;
  const int width = image.Width;
  const int height = image.Height;
  // Interlaced rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th from 2,
  // every 2nd from 1.
  static const int kFirst[] = {0, 4, 2, 1};
  static const int kStep[] = {8, 8, 4, 2};
  const int passes = image.Interlace ? 4 : 1;
  std::vector<GifPixelType> line(width);
  for (int pass = 0; pass < passes; ++pass) {
    const int first = image.Interlace ? kFirst[pass] : 0;
    const int step = image.Interlace ? kStep[pass] : 1;
    for (int y = first; y < height; y += step) {
      if (DGifGetLine(gif, line.data(), width) == GIF_ERROR) return false;
      for (int x = 0; x < width; ++x) {
        // An index beyond the colour map reads as black.
        GifColorType c = line[x] < map->ColorCount ? map->Colors[line[x]] : GifColorType{0, 0, 0};
        sink.Pixel(x, y, c.Red, c.Green, c.Blue);
      }
    }
  }
  return true;
}

}  // namespace

bool DecodeGif(const std::string& data, PictureSink& sink) {
  Source source{data};
  GifFile gif(&source);
  return gif.get() && ReadFirstImage(gif.get(), sink);
}

}  // namespace platform
