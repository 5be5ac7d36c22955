// PNG, JPEG and GIF through the Windows Imaging Component, which every Windows has. Each format
// asks for its own decoder, so a file that is not what its name says fails as it does natively.
// The first frame is read at its own size, as 8-bit colour with alpha ignored.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_decoder.h"

using Microsoft::WRL::ComPtr;

namespace platform {
namespace {

// COM for the calling thread for as long as a decode runs. A host that already initialised COM
// (in either model) keeps it; we undo only what we did.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

bool Decode(const std::string& data, const GUID& container, PictureSink& sink) {
  if (data.empty() || data.size() > MAXDWORD) return false;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> colours;
  UINT width = 0, height = 0;
  WICPixelFormatGUID format{};
  // WIC only reads the buffer, though its signature asks for a writable one.
  BYTE* bytes = reinterpret_cast<BYTE*>(const_cast<char*>(data.data()));
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(bytes, static_cast<DWORD>(data.size()))) ||
      FAILED(factory->CreateDecoder(container, nullptr, &decoder)) ||
      FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&width, &height)) ||
      FAILED(frame->GetPixelFormat(&format))) {
    return false;
  }
  // libjpeg cannot turn CMYK into RGB natively; refuse it here as well so both builds agree.
  if (format == GUID_WICPixelFormat32bppCMYK || format == GUID_WICPixelFormat64bppCMYK ||
      !sink.Start(width, height)) {
    return false;
  }
  // 32bppBGRA is not premultiplied: a transparent pixel keeps its colour.
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), &colours))) {
    return false;
  }
  const UINT stride = width * 4;
  std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * height);
  if (FAILED(
          colours->CopyPixels(nullptr, stride, static_cast<UINT>(pixels.size()), pixels.data()))) {
    return false;
  }
  for (UINT y = 0; y < height; ++y) {
    const BYTE* p = &pixels[static_cast<std::size_t>(stride) * y];
    for (UINT x = 0; x < width; ++x, p += 4) {
      sink.Pixel(static_cast<int>(x), static_cast<int>(y), p[2], p[1], p[0]);
    }
  }
  return true;
}

}  // namespace

bool DecodePicture(PictureFormat format, const std::string& data, PictureSink& sink) {
  ComScope com;
  switch (format) {
    case PictureFormat::kPng: return Decode(data, GUID_ContainerFormatPng, sink);
    case PictureFormat::kJpeg: return Decode(data, GUID_ContainerFormatJpeg, sink);
    case PictureFormat::kGif: return Decode(data, GUID_ContainerFormatGif, sink);
  }
  return false;
}

}  // namespace platform
