// JPEG through libjpeg: baseline and progressive, colour (as RGB) and grey. A file whose data
// ends early, which libjpeg only warns about, is refused rather than shown half grey.
#include <stdio.h>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "platform/posix/picture_decoders.h"

namespace platform {
namespace {

// Far beyond any real file; a hostile progressive file could otherwise keep us decoding scans.
constexpr int kMaxScans = 1000;
// libjpeg's own working memory (a progressive picture keeps all its coefficients).
constexpr long kMaxDecoderMemory = 512L << 20;

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void Fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// Data that ends early or breaks off inside a segment is only a warning to libjpeg, which then
// paints the rest grey; for us the file is truncated. Other warnings (stray bytes between
// markers, common in real files) are harmless.
void RefuseTruncation(j_common_ptr cinfo, int level) {
  int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) Fail(cinfo);
}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->is_decompressor && d->input_scan_number > kMaxScans) Fail(cinfo);
}

class JpegDecoder {
 public:
  JpegDecoder() {
    cinfo_.err = jpeg_std_error(&errors_.pub);
    errors_.pub.error_exit = Fail;
    errors_.pub.emit_message = RefuseTruncation;
    progress_.progress_monitor = LimitScans;
  }
  ~JpegDecoder() {
    if (created_) jpeg_destroy_decompress(&cinfo_);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // libjpeg reports errors by longjmp, so these two keep nothing with a destructor in their
  // frames.
  bool Start(const std::string& data, PictureSink& sink) {
    if (setjmp(errors_.jump)) return false;
    jpeg_create_decompress(&cinfo_);
    created_ = true;
    cinfo_.progress = &progress_;
    cinfo_.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&cinfo_, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo_, TRUE);
    if (cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK) return false;
    cinfo_.out_color_space = cinfo_.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    if (!sink.Start(cinfo_.image_width, cinfo_.image_height)) return false;
    jpeg_start_decompress(&cinfo_);
    return true;
  }
  bool ReadRows(std::vector<JSAMPLE>* row, PictureSink& sink) {
    row->resize(static_cast<std::size_t>(cinfo_.output_width) * cinfo_.output_components);
    JSAMPROW rows[1] = {row->data()};
    if (setjmp(errors_.jump)) return false;
    const int step = cinfo_.output_components;
    while (cinfo_.output_scanline < cinfo_.output_height) {
      int y = static_cast<int>(cinfo_.output_scanline);
      jpeg_read_scanlines(&cinfo_, rows, 1);
      const JSAMPLE* p = rows[0];
      for (int x = 0; x < static_cast<int>(cinfo_.output_width); ++x, p += step) {
        if (step == 1) {
          sink.Pixel(x, y, p[0], p[0], p[0]);
        } else {
          sink.Pixel(x, y, p[0], p[1], p[2]);
        }
      }
    }
    jpeg_finish_decompress(&cinfo_);
    return true;
  }

 private:
  jpeg_decompress_struct cinfo_{};
  ErrorManager errors_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
};

}  // namespace

bool DecodeJpeg(const std::string& data, PictureSink& sink) {
  JpegDecoder decoder;
  std::vector<JSAMPLE> row;
  return !data.empty() && decoder.Start(data, sink) && decoder.ReadRows(&row, sink);
}

}  // namespace platform
