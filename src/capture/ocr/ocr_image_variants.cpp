// The pre-processed variants of an image that recognition tries.
#include "capture/ocr/ocr_extraction_service.h"

#include "capture/ocr/ocr_image_filters.h"

namespace olvu {

namespace {

// The factor applies to both sides, so the pixel count grows with its square: 4000 x 2500 doubled
// is exactly 40,000,000 and still fits. Computing in double avoids integer overflow.
bool fitsPixelCap(QSize size, double factor) {
  return static_cast<double>(size.width()) * factor * size.height() * factor <=
         static_cast<double>(OCRExtractionService::maxDecodedPixels);
}

} // namespace

std::vector<OCRImageVariant> OCRExtractionService::imageVariants(QSize imageSize) {
  // The short side decides whether upscaling is worthwhile, the pixel cap whether it is
  // affordable. A 1080 x 5000 image passes both for 2 (21.6 million pixels) and 1.8, but 3 would
  // make 48.6 million, so seven variants remain.
  const int shortSide = std::min(imageSize.width(), imageSize.height());
  // Upscaling helps small text; an upscaled copy that would exceed the pixel cap is left
  // out (a very long screenshot would otherwise need gigabytes).
  std::vector<OCRImageVariant> variants{OCRImageVariant::Input};
  if (shortSide < 2000 && fitsPixelCap(imageSize, 2))
    variants.push_back(OCRImageVariant::ScaledBy2);
  if (shortSide < 1400 && fitsPixelCap(imageSize, 3))
    variants.push_back(OCRImageVariant::ScaledBy3);
  variants.push_back(OCRImageVariant::Enhanced);
  variants.push_back(OCRImageVariant::Thresholded);
  variants.push_back(OCRImageVariant::RedChannel);
  if (shortSide < 2000 && fitsPixelCap(imageSize, 1.8))
    variants.push_back(OCRImageVariant::RedChannelScaledBy1_8);
  variants.push_back(OCRImageVariant::GreenChannel);
  return variants;
}

std::optional<QImage> OCRExtractionService::renderVariant(const QImage& image,
                                                          OCRImageVariant variant) {
  if (image.isNull()) return std::nullopt;
  switch (variant) {
  case OCRImageVariant::Input:
    return image;
  case OCRImageVariant::ScaledBy2:
    return scaledImage(image, 2);
  case OCRImageVariant::ScaledBy3:
    return scaledImage(image, 3);
  case OCRImageVariant::Enhanced:
    return enhancedImage(image);
  case OCRImageVariant::Thresholded:
    return thresholdedImage(image);
  case OCRImageVariant::RedChannel:
    return emphasizedColorChannelImage(image, OCRColorChannel::Red);
  case OCRImageVariant::RedChannelScaledBy1_8:
    // The channel is extracted and sharpened at the original size and enlarged afterwards, so the
    // sharpening works on the image's own pixels and not on interpolated ones.
    return scaledImage(emphasizedColorChannelImage(image, OCRColorChannel::Red), 1.8);
  case OCRImageVariant::GreenChannel:
    return emphasizedColorChannelImage(image, OCRColorChannel::Green);
  }
  // Each enumerator returns above; this is reached only by a value outside the enumeration.
  return std::nullopt;
}

} // namespace olvu
