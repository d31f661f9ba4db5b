#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace olvu {

// Turns the frames of a fixed screen region, taken while the user scrolls the content under
// it, into one tall strip: each frame adds the rows that scrolled in at its bottom since the
// last accepted frame. Matching runs on grey copies of every fourth column; five bands of the
// last accepted frame (the reference) vote on the distance, and a large template from its
// bottom decides when they do not agree; a band or template counts only where it explains
// most of its own detail, so a blank area or a frame grabbed mid-repaint places nothing.
// Not thread-safe: one thread drives it.
class LongScreenshotStitcher {
public:
  static constexpr int templateRows = 160;
  static constexpr int minNewRows = 2;
  static constexpr int columnSampleStep = 4;
  static constexpr double confidenceThreshold = 0.8;
  static constexpr double significanceRatio = 0.6;
  static constexpr int comparisonBandCount = 5;
  static constexpr int comparisonBandRows = 80;
  static constexpr int offsetAgreementTolerance = 3;
  static constexpr int minimumAgreedBandCount = 2;
  static constexpr int maxTotalRows = 60000;
  // A match leaves at most this share of the template's detail unexplained.
  static constexpr double maxUnexplainedDetail = 0.5;

  enum class Outcome { appended, started, noMovement, rejected };
  struct AppendResult {
    Outcome outcome = Outcome::rejected;
    int newRows = 0; // for `appended`
    friend bool operator==(const AppendResult&, const AppendResult&) = default;
  };
  struct Band {
    int y = 0;
    int height = 0;
    friend bool operator==(const Band&, const Band&) = default;
  };
  struct Match {
    int offset = 0;
    double confidence = 0;
  };

  AppendResult append(const QImage& frame);
  // The whole strip drawn at `targetHeight` rows (width scaled alike); null when empty.
  QImage composite(int targetHeight) const;
  // The strip at full size, each slice released once drawn (the stitcher is empty after).
  QImage takeComposite();

  int pixelWidth() const { return pixelWidth_; }
  int totalRows() const { return totalRows_; }
  int sliceCount() const { return static_cast<int>(slices_.size()); }

  // The decision rules, on compact grey buffers (`stride` bytes a row, one per sampled
  // column).
  static std::vector<Band> comparisonBands(int frameHeight);
  static std::optional<int> votedNewRows(std::vector<int> votes);
  static std::optional<Match> bestMatchOffset(const std::uint8_t* templateSource, int templateRow,
                                              int templateRowCount, const std::uint8_t* current,
                                              int frameHeight, int maxOffset, int stride);
  static std::optional<int> agreedNewRows(const std::uint8_t* reference,
                                          const std::uint8_t* current, int frameHeight, int stride);
  // Sum of absolute differences of `length` bytes (SSE2 where available; same result).
  static std::uint64_t sumOfAbsoluteDifferences(const std::uint8_t* a, const std::uint8_t* b,
                                                int length);
  // How far `length` grey bytes lie from their most common value (their background): what a
  // template scores on a plain area; 0 for a blank one.
  static std::uint64_t templateDetail(const std::uint8_t* bytes, int length);
  // Bytes a row of a compact grey buffer of a frame `width` pixels wide.
  static int sampledColumns(int width) { return (width + columnSampleStep - 1) / columnSampleStep; }

private:
  struct Grey {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> rowHashes;
  };
  QImage normalizedWidth(const QImage& frame) const;
  std::optional<Grey> greyscaleCompact(const QImage& frame) const;

  int pixelWidth_ = 0;
  int totalRows_ = 0;
  std::vector<QImage> slices_;
  Grey reference_;
  int referenceFrameHeight_ = 0;
};

} // namespace olvu
