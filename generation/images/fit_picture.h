// A user's picture file made into the JPEG that fills a picture
// placeholder's frame.
//
// The format is recognised by the file's first bytes; when they name none,
// the name's extension decides. BMP, JPEG, PNG, TIFF and WebP are decoded,
// each with its own coder chosen here, never by the image library's guess;
// anything else is refused. Only regular files are opened: a folder, FIFO,
// socket or device is refused at once. The picture is turned upright by its
// EXIF orientation, transparent areas become white, it is shrunk (never
// enlarged) with Lanczos3 and centred on a white canvas of the frame's aspect
// ratio, at most 1600 pixels on the long side (fit_geometry.h), and encoded
// as an 8-bit RGB JPEG of quality 85 without metadata.
//
// A picture beyond kMaxPicturePixels or kMaxPictureSide is refused from its
// header. No more pixels are decoded than the canvas needs, and no more memory
// is taken than a 50-megapixel progressive JPEG's coefficients: JPEG and WebP
// are reduced while they are decoded (to no less than twice their place, so
// the Lanczos3 pass still filters what the reduction lets alias), and PNG,
// TIFF and BMP pass a row or a bounded band of rows at a time into a
// streaming resampler. What cannot be read in bounded memory is refused with
// the reason: a progressive JPEG beyond its coefficient cap, an interlaced PNG
// or a lossless WebP beyond theirs, a TIFF whose strips or tiles are too
// large, a file too short for the picture its header claims. Every decoder is
// the program's own use of its format's library, with its own limits; nothing
// is written to disk.
//
// Thread-safe: calls share nothing. Each call decodes on the calling thread
// while a second thread of its own resamples the rows already decoded.
// Errors: one Russian reason text: "не удалось открыть файл: {}",
// "не удалось определить формат: {}", "не удалось прочитать изображение: {}",
// "не удалось декодировать изображение: {}" or "не удалось сохранить JPEG: {}",
// the braces holding the system's message or the decoder's Russian reason.
#ifndef BLANKO_GENERATION_IMAGES_FIT_PICTURE_H_
#define BLANKO_GENERATION_IMAGES_FIT_PICTURE_H_

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/result.h"

namespace image_placeholders {

// Largest decoded picture accepted: 100 megapixels.
inline constexpr uint64_t kMaxPicturePixels = 100'000'000;
// Longest side accepted, in pixels; it bounds the resampler's tables.
inline constexpr uint32_t kMaxPictureSide = 65535;

// Returns the JPEG's bytes for a frame of `cx` × `cy` EMU.
base::Result<std::string> fit_picture(const std::filesystem::path& path, int64_t cx, int64_t cy);

}  // namespace image_placeholders

#endif  // BLANKO_GENERATION_IMAGES_FIT_PICTURE_H_
