#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace olvu {

class FileTextExtractionService;

// Reads the searchable text of a document for the content search. `canRead` looks at the
// name only; `read` reads the file and runs on search workers, several at once.
class FileTextReader {
public:
  virtual ~FileTextReader() = default;
  virtual bool canRead(const QString& path) const = 0;
  virtual std::optional<QString> read(const QString& path) const = 0;
};

// The document text extraction copied files go through: the same kinds and limits.
class ExtractedFileTextReader final : public FileTextReader {
public:
  explicit ExtractedFileTextReader(std::shared_ptr<const FileTextExtractionService> service);
  bool canRead(const QString& path) const override;
  std::optional<QString> read(const QString& path) const override;

private:
  std::shared_ptr<const FileTextExtractionService> service_;
};

} // namespace olvu
