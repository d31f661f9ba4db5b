#include "foundation/persistence/model_context.h"

#include "foundation/persistence/model_container.h"
#include "foundation/persistence/schema_mapping.h"
#include "foundation/persistence/text_prefix_reader.h"

#include <QAnyStringView>
#include <QThread>
#include <QUtf8StringView>

#include <algorithm>
#include <memory>
#include <mutex>

namespace olvu::persistence {
namespace {

constexpr const char* kDomain = "OlvuPersistence";
constexpr size_t kMaxCachedStatements = 256;

Error unknownEntity(const EntityDescription& entity) {
  return Error{
      kDomain, 6,
      QStringLiteral("Entity %1 is not in this container").arg(QString::fromLatin1(entity.name))};
}

QUuid uuidOf(const EntityDescription& entity, const std::vector<QVariant>& values) {
  const int index = attributeIndex(entity, QStringLiteral("id"));
  if (index < 0 || entity.attributes[static_cast<size_t>(index)].type != AttributeType::Uuid ||
      static_cast<size_t>(index) >= values.size()) {
    return {};
  }
  return values[static_cast<size_t>(index)].toUuid();
}

// Steps a statement to its end, collecting nothing; resets it so that no read snapshot stays
// open on the connection.
Expected<void> runToEnd(Statement& statement) {
  auto result = statement.run();
  statement.reset();
  return result;
}

// Whether a text value was never set (a null string, unlike an empty one): under a text-form
// rule such a text is its payload's UTF-8, so a large copied text travels as its bytes alone.
bool isNullText(const QVariant& text) {
  return text.typeId() == QMetaType::QString &&
         static_cast<const QString*>(text.constData())->isNull();
}

// Whether the rule lets the row's null text stand for its payload.
bool nullTextIsPayload(const TextFormPayload& rule, const std::vector<QVariant>& values, int text) {
  return rule.nullTextIsPayload && isNullText(values[static_cast<size_t>(text)]) &&
         rule.nullTextIsPayload(values);
}

// Whether `bytes` are exactly the UTF-8 form of `text`, compared without converting either,
// or (`nullText`) the text stands for them. Only valid UTF-8 qualifies (a lenient comparison
// would let different bytes pass), and no NUL, so the text column gives back the very bytes.
bool isUtf8Form(const QVariant& bytes, const QVariant& text, bool nullText) {
  if (bytes.typeId() != QMetaType::QByteArray || text.typeId() != QMetaType::QString) return false;
  const auto* data = static_cast<const QByteArray*>(bytes.constData());
  const auto* string = static_cast<const QString*>(text.constData());
  if (data->isEmpty()) return false;
  if (!nullText && (data->size() < string->size() || data->size() > 3 * string->size())) {
    return false;
  }
  const QUtf8StringView utf8(*data);
  return !data->contains('\0') && utf8.isValidUtf8() &&
         (nullText || QAnyStringView::compare(utf8, QStringView(*string)) == 0);
}

// The payloads of the values that are their text's UTF-8 (`TextFormPayload`): they are
// written as NULL and their text is bound from their bytes, so neither the row nor the
// record SQLite builds for it holds them twice. Pairs of (payload, text) attribute indexes.
std::vector<std::pair<int, int>> textForms(const EntityDescription& entity,
                                           const std::vector<QVariant>& values,
                                           const std::vector<int>& leftOut = {}) {
  std::vector<std::pair<int, int>> forms;
  const auto written = [&](int index) {
    return index >= 0 && static_cast<size_t>(index) < values.size() &&
           std::find(leftOut.begin(), leftOut.end(), index) == leftOut.end();
  };
  for (const TextFormPayload& rule : entity.textFormPayloads) {
    const int payload = attributeIndex(entity, QString::fromLatin1(rule.attribute));
    const int text = attributeIndex(entity, QString::fromLatin1(rule.text));
    if (written(payload) && written(text) &&
        isUtf8Form(values[static_cast<size_t>(payload)], values[static_cast<size_t>(text)],
                   nullTextIsPayload(rule, values, text))) {
      forms.emplace_back(payload, text);
    }
  }
  return forms;
}

// Binds the statement's parameter `index` for attribute `attribute` of the values, minding the
// text forms found for them.
void bindValue(Statement& statement, int index, const EntityDescription& entity,
               const std::vector<QVariant>& values, int attribute,
               const std::vector<std::pair<int, int>>& forms) {
  for (const auto& [payload, text] : forms) {
    if (attribute == payload) {
      statement.bind(index, QVariant());
      return;
    }
    if (attribute == text) {
      statement.bindUtf8(index, values[static_cast<size_t>(payload)].toByteArray());
      return;
    }
  }
  const auto i = static_cast<size_t>(attribute);
  statement.bind(index,
                 i < values.size() ? toSqlValue(entity.attributes[i].type, values[i]) : QVariant());
}

std::mutex g_faultMutex;
ModelContext::FetchFault g_fetchFault;

std::optional<Error> injectedFault(const FetchRequest& request) {
  std::lock_guard lock(g_faultMutex);
  return g_fetchFault ? g_fetchFault(request) : std::nullopt;
}

} // namespace

void ModelContext::setFetchFaultForTesting(FetchFault fault) {
  std::lock_guard lock(g_faultMutex);
  g_fetchFault = std::move(fault);
}

ModelContext::ModelContext(std::shared_ptr<const StoreLayout> layout, Database db)
    : layout_(std::move(layout)), db_(std::move(db)), thread_(QThread::currentThread()) {}

ModelContext::~ModelContext() {
  // Unsaved changes of a context that goes away are discarded, as its owner never saved them.
  statements_.clear();
  if (db_.inTransaction()) (void)db_.exec(QStringLiteral("ROLLBACK"));
}

void ModelContext::checkThread() const {
  Q_ASSERT_X(QThread::currentThread() == thread_, "ModelContext",
             "a model context is used only by the thread that made it");
}

Expected<Statement*> ModelContext::cached(const QString& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return &it->second;
  auto statement = db_.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  // Updates name only their changed columns, so the texts vary; every cached statement is
  // reset after use, so dropping them all now and then is safe and bounds the cache.
  if (statements_.size() >= kMaxCachedStatements) statements_.clear();
  auto [inserted, ok] = statements_.emplace(sql, std::move(*statement));
  return &inserted->second;
}

namespace {

// A fetch's SELECT and how its columns map back to the entity's attributes.
struct FetchQuery {
  QString sql = QStringLiteral("SELECT t.Z_PK");
  QVariantList binds;
  std::vector<int> selected;
  std::vector<int> unloaded;
  // Previewed texts are selected as their type alone (which SQLite answers from the row's
  // header) and their first characters read afterwards by blob I/O: a `substr` would load the
  // whole value first. Each has its own reader, by selected position.
  std::vector<std::pair<size_t, int>> previewed;
  std::vector<std::unique_ptr<TextPrefixReader>> prefixReaders;
  // Payloads read only in the rows their rule matches: each is selected as a flag and the
  // value (NULL where the rule does not match), right after the plain columns.
  std::vector<int> conditional;
};

void selectColumns(FetchQuery& query, const StoreLayout::Placement& placement,
                   const FetchRequest& request, sqlite3* db) {
  const EntityDescription& entity = *placement.entity;
  for (size_t i = 0; i < entity.attributes.size(); ++i) {
    if (entity.attributes[i].externalStorage && !request.includePayload) {
      query.unloaded.push_back(static_cast<int>(i));
      continue;
    }
    query.selected.push_back(static_cast<int>(i));
    QString column = attributeSelection(entity, static_cast<int>(i), QStringLiteral("t"));
    for (const TextPreview& preview : request.previews) {
      if (entity.attributes[i].type == AttributeType::String &&
          preview.attribute == QLatin1String(entity.attributes[i].name)) {
        column = QStringLiteral("typeof(%1)").arg(column);
        query.previewed.emplace_back(query.selected.size() - 1, preview.characters);
        query.prefixReaders.push_back(std::make_unique<TextPrefixReader>(
            db, placement.schemaName, tableName(entity), columnName(entity.attributes[i])));
      }
    }
    query.sql += QStringLiteral(", ") + column;
  }
}

Expected<void> selectConditionalPayloads(FetchQuery& query, const EntityDescription& entity) {
  for (const InlinePayloadRule& rule : entity.inlinePayloads) {
    const int index = attributeIndex(entity, QString::fromLatin1(rule.attribute));
    if (index < 0 || !rule.when) {
      return makeError(
          kDomain, 1,
          QStringLiteral("Unknown attribute %1 of %2")
              .arg(QString::fromLatin1(rule.attribute), QString::fromLatin1(entity.name)));
    }
    const QString column = attributeSelection(entity, index, QStringLiteral("t"));
    for (const QString& then : QStringList{QStringLiteral("1 ELSE 0"), column}) {
      query.sql += QStringLiteral(", CASE WHEN ");
      if (auto compiled = rule.when->compile(entity, query.sql, query.binds); !compiled) {
        return std::unexpected(compiled.error());
      }
      query.sql += QStringLiteral(" THEN ") + then + QStringLiteral(" END");
    }
    query.conditional.push_back(index);
  }
  return {};
}

// The WHERE, ORDER BY and LIMIT clauses.
Expected<void> addClauses(FetchQuery& query, const EntityDescription& entity,
                          const FetchRequest& request) {
  QString& sql = query.sql;
  if (!request.predicate.matchesAll()) {
    sql += QStringLiteral(" WHERE ");
    if (auto compiled = request.predicate.compile(entity, sql, query.binds); !compiled) {
      return std::unexpected(compiled.error());
    }
  }
  sql += QStringLiteral(" ORDER BY ");
  for (const auto& sort : request.sortBy) {
    const int index = attributeIndex(entity, sort.attribute);
    if (index < 0) {
      return makeError(kDomain, 1,
                       QStringLiteral("Unknown attribute %1 of %2")
                           .arg(sort.attribute, QString::fromLatin1(entity.name)));
    }
    sql += QStringLiteral("t.") +
           quoted(columnName(entity.attributes[static_cast<size_t>(index)])) +
           (sort.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, "));
  }
  // The row key breaks ties, so equal sort keys always come back in one order. It runs the
  // way the last sort key runs, so an index over the sort keys serves the whole ORDER BY.
  const bool descending = !request.sortBy.empty() && !request.sortBy.back().ascending;
  sql += descending ? QStringLiteral("t.Z_PK DESC") : QStringLiteral("t.Z_PK ASC");
  if (request.limit || request.offset > 0) {
    sql += QStringLiteral(" LIMIT ? OFFSET ?");
    query.binds << QVariant::fromValue<qlonglong>(request.limit ? *request.limit : -1)
                << QVariant::fromValue<qlonglong>(request.offset);
  }
  return {};
}

// The record of the row `stmt` stands on.
Expected<Record> readRecord(Statement& stmt, const FetchQuery& query,
                            const EntityDescription& entity) {
  Record record;
  record.objectID = stmt.int64(0);
  record.values.resize(entity.attributes.size());
  const std::vector<int>& selected = query.selected;
  for (size_t k = 0; k < selected.size(); ++k) {
    const auto index = static_cast<size_t>(selected[k]);
    record.values[index] =
        fromSqlColumn(entity.attributes[index].type, stmt, static_cast<int>(k) + 1);
  }
  for (size_t p = 0; p < query.previewed.size(); ++p) {
    const auto [k, characters] = query.previewed[p];
    QVariant& value = record.values[static_cast<size_t>(selected[k])];
    if (value.toString() == QLatin1String("null")) {
      value = QVariant();
      continue;
    }
    auto prefix = query.prefixReaders[p]->prefix(record.objectID, characters);
    if (!prefix) return std::unexpected(prefix.error());
    value = std::move(*prefix);
  }
  record.unloaded = query.unloaded;
  int column = static_cast<int>(selected.size()) + 1;
  for (const int index : query.conditional) {
    const bool matched = stmt.int64(column) != 0;
    if (matched) {
      record.values[static_cast<size_t>(index)] =
          fromSqlColumn(entity.attributes[static_cast<size_t>(index)].type, stmt, column + 1);
      std::erase(record.unloaded, index);
    }
    column += 2;
  }
  return record;
}

} // namespace

Expected<std::vector<Record>> ModelContext::fetch(const FetchRequest& request) {
  checkThread();
  const auto* placement = request.entity ? layout_->placement(*request.entity) : nullptr;
  if (!placement) return std::unexpected(unknownEntity(*request.entity));
  if (auto fault = injectedFault(request)) return std::unexpected(*fault);
  const EntityDescription& entity = *placement->entity;

  FetchQuery query;
  selectColumns(query, *placement, request, db_.handle());
  if (!request.includePayload)
    if (auto selected = selectConditionalPayloads(query, entity); !selected)
      return std::unexpected(selected.error());
  query.sql += QStringLiteral(" FROM ") + placement->table + QStringLiteral(" AS t");
  if (auto added = addClauses(query, entity, request); !added)
    return std::unexpected(added.error());

  auto statement = cached(query.sql);
  if (!statement) return std::unexpected(statement.error());
  Statement& stmt = **statement;
  stmt.bindAll(query.binds);
  std::vector<Record> records;
  while (true) {
    auto row = stmt.step();
    if (!row) {
      stmt.reset();
      return std::unexpected(row.error());
    }
    if (!*row) break;
    auto record = readRecord(stmt, query, entity);
    if (!record) {
      stmt.reset();
      return std::unexpected(record.error());
    }
    records.push_back(std::move(*record));
  }
  stmt.reset();
  return records;
}

Expected<qint64> ModelContext::fetchCount(const FetchRequest& request) {
  checkThread();
  const auto* placement = request.entity ? layout_->placement(*request.entity) : nullptr;
  if (!placement) return std::unexpected(unknownEntity(*request.entity));
  QString sql =
      QStringLiteral("SELECT count(*) FROM ") + placement->table + QStringLiteral(" AS t");
  QVariantList binds;
  if (!request.predicate.matchesAll()) {
    sql += QStringLiteral(" WHERE ");
    if (auto compiled = request.predicate.compile(*placement->entity, sql, binds); !compiled) {
      return std::unexpected(compiled.error());
    }
  }
  auto statement = cached(sql);
  if (!statement) return std::unexpected(statement.error());
  (*statement)->bindAll(binds);
  auto row = (*statement)->step();
  const qint64 count = row && *row ? (*statement)->int64(0) : 0;
  (*statement)->reset();
  if (!row) return std::unexpected(row.error());
  qint64 total = std::max<qint64>(0, count - request.offset);
  if (request.limit) total = std::min<qint64>(total, *request.limit);
  return total;
}

Expected<void> ModelContext::beginTransaction() {
  if (beginWriting()) return {};
  return std::unexpected(pendingError_.value_or(Error::posix(EIO)));
}

Expected<void> ModelContext::beginRead() {
  checkThread();
  if (writing_ || db_.inTransaction()) return std::unexpected(Error::posix(EBUSY));
  return db_.exec(QStringLiteral("BEGIN DEFERRED"));
}

void ModelContext::endRead() {
  checkThread();
  if (!writing_ && db_.inTransaction()) (void)db_.exec(QStringLiteral("COMMIT"));
}

void ModelContext::releaseCachedPages() {
  checkThread();
  db_.releaseCachedPages();
}

bool ModelContext::beginWriting() {
  checkThread();
  if (pendingError_) return false; // the next save fails anyway; write nothing more
  if (writing_) {
    if (db_.inTransaction()) return true;
    // SQLite ended the transaction on its own after an error: everything since the last
    // save is gone, so this context must not go on writing in autocommit mode.
    fail(Error{kDomain, 7, QStringLiteral("The transaction was rolled back by the store")});
    return false;
  }
  if (auto begun = db_.exec(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
    fail(begun.error());
    return false;
  }
  writing_ = true;
  return true;
}

void ModelContext::fail(const Error& error) {
  if (!pendingError_) pendingError_ = error;
}

void ModelContext::note(Change change, const EntityDescription& entity, qint64 objectID,
                        const QUuid& id) {
  const QPair<QString, qint64> key(QString::fromLatin1(entity.name), objectID);
  auto it = pending_.find(key);
  if (it == pending_.end()) {
    pending_.insert(key, PendingChange{change, ObjectID{key.first, objectID, id}});
    return;
  }
  if (change == Change::Deleted) {
    if (it->change == Change::Inserted) {
      pending_.erase(it); // inserted and deleted before a save: nothing happened
    } else {
      it->change = Change::Deleted;
    }
  }
  // An update of an inserted or updated object stays what it was.
}

qint64 ModelContext::insert(const EntityDescription& entity, const std::vector<QVariant>& values) {
  const auto* placement = layout_->placement(entity);
  if (!placement) {
    fail(unknownEntity(entity));
    return 0;
  }
  if (!beginWriting()) return 0;
  QString sql =
      QStringLiteral("INSERT INTO ") + placement->table + QStringLiteral(" (Z_ENT, Z_OPT");
  QString marks = QStringLiteral("?, 1");
  for (const auto& attribute : entity.attributes) {
    sql += QStringLiteral(", ") + quoted(columnName(attribute));
    marks += QStringLiteral(", ?");
  }
  sql += QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
  auto statement = cached(sql);
  if (!statement) {
    fail(statement.error());
    return 0;
  }
  Statement& stmt = **statement;
  stmt.bind(1, placement->entityNumber);
  const auto forms = textForms(entity, values);
  for (int i = 0; i < static_cast<int>(entity.attributes.size()); ++i)
    bindValue(stmt, i + 2, entity, values, i, forms);
  if (auto ran = runToEnd(stmt); !ran) {
    fail(ran.error());
    return 0;
  }
  const qint64 objectID = db_.lastInsertRowId();
  note(Change::Inserted, entity, objectID, uuidOf(entity, values));
  return objectID;
}

bool ModelContext::update(const EntityDescription& entity, const Record& record) {
  const auto* placement = layout_->placement(entity);
  if (!placement) {
    fail(unknownEntity(entity));
    return false;
  }
  if (record.objectID == 0) return false; // never inserted (or its insert failed)
  std::vector<int> leftOut = record.unloaded;
  const auto isWritten = [&](int i) {
    return static_cast<size_t>(i) < record.values.size() &&
           std::find(leftOut.begin(), leftOut.end(), i) == leftOut.end();
  };
  // A null text stands for its payload's UTF-8: with the payload unchanged, so is the text.
  for (const TextFormPayload& rule : entity.textFormPayloads) {
    const int payload = attributeIndex(entity, QString::fromLatin1(rule.attribute));
    const int text = attributeIndex(entity, QString::fromLatin1(rule.text));
    if (payload >= 0 && text >= 0 && !isWritten(payload) && isWritten(text) &&
        nullTextIsPayload(rule, record.values, text))
      leftOut.push_back(text);
  }
  QString sql =
      QStringLiteral("UPDATE ") + placement->table + QStringLiteral(" SET Z_OPT = Z_OPT + 1");
  std::vector<int> written;
  for (int i = 0; i < static_cast<int>(entity.attributes.size()); ++i) {
    if (!isWritten(i)) continue;
    sql += QStringLiteral(", ") + quoted(columnName(entity.attributes[static_cast<size_t>(i)])) +
           QStringLiteral(" = ?");
    written.push_back(i);
  }
  if (written.empty()) return true; // nothing changed: the row stays as it is
  // A payload kept as its text's UTF-8 and not written now keeps its bytes when the text
  // changes: the old text's bytes are written into it first (the SET reads the old row).
  for (const TextFormPayload& rule : entity.textFormPayloads) {
    const int payload = attributeIndex(entity, QString::fromLatin1(rule.attribute));
    const int text = attributeIndex(entity, QString::fromLatin1(rule.text));
    if (payload < 0 || text < 0 || isWritten(payload) || !isWritten(text)) continue;
    const QString column = quoted(columnName(entity.attributes[static_cast<size_t>(payload)]));
    sql += QStringLiteral(", %1 = COALESCE(%1, CAST(%2 AS BLOB))")
               .arg(column, quoted(columnName(entity.attributes[static_cast<size_t>(text)])));
  }
  if (!beginWriting()) return false;
  sql += QStringLiteral(" WHERE Z_PK = ?");
  auto statement = cached(sql);
  if (!statement) {
    fail(statement.error());
    return false;
  }
  Statement& stmt = **statement;
  const auto forms = textForms(entity, record.values, leftOut);
  for (size_t k = 0; k < written.size(); ++k)
    bindValue(stmt, static_cast<int>(k) + 1, entity, record.values, written[k], forms);
  stmt.bind(static_cast<int>(written.size()) + 1, QVariant::fromValue<qlonglong>(record.objectID));
  if (auto ran = runToEnd(stmt); !ran) {
    fail(ran.error());
    return false;
  }
  note(Change::Updated, entity, record.objectID, uuidOf(entity, record.values));
  return true;
}

void ModelContext::remove(const EntityDescription& entity, qint64 objectID, const QUuid& id) {
  const auto* placement = layout_->placement(entity);
  if (!placement) {
    fail(unknownEntity(entity));
    return;
  }
  if (objectID == 0) return;
  if (!beginWriting()) return;
  auto statement =
      cached(QStringLiteral("DELETE FROM ") + placement->table + QStringLiteral(" WHERE Z_PK = ?"));
  if (!statement) {
    fail(statement.error());
    return;
  }
  (*statement)->bind(1, QVariant::fromValue<qlonglong>(objectID));
  if (auto ran = runToEnd(**statement); !ran) {
    fail(ran.error());
    return;
  }
  note(Change::Deleted, entity, objectID, id);
}

Expected<QVariant> ModelContext::loadAttribute(const EntityDescription& entity, qint64 objectID,
                                               int attribute) {
  checkThread();
  const auto* placement = layout_->placement(entity);
  if (!placement) return std::unexpected(unknownEntity(entity));
  if (attribute < 0 || static_cast<size_t>(attribute) >= entity.attributes.size()) {
    return makeError(kDomain, 1, QStringLiteral("Unknown attribute"));
  }
  const auto& description = entity.attributes[static_cast<size_t>(attribute)];
  auto statement = cached(
      QStringLiteral("SELECT ") + attributeSelection(entity, attribute, QStringLiteral("t")) +
      QStringLiteral(" FROM ") + placement->table + QStringLiteral(" AS t WHERE Z_PK = ?"));
  if (!statement) return std::unexpected(statement.error());
  Statement& stmt = **statement;
  stmt.bind(1, QVariant::fromValue<qlonglong>(objectID));
  auto row = stmt.step();
  QVariant value;
  if (row && *row) value = fromSqlColumn(description.type, stmt, 0);
  stmt.reset();
  if (!row) return std::unexpected(row.error());
  return value;
}

Expected<std::vector<QVariantList>> ModelContext::queryRows(const QString& sql,
                                                            const QVariantList& binds) {
  checkThread();
  auto statement = cached(sql);
  if (!statement) return std::unexpected(statement.error());
  (*statement)->bindAll(binds);
  std::vector<QVariantList> rows;
  const int columns = (*statement)->columnCount();
  for (;;) {
    auto row = (*statement)->step();
    if (!row) {
      (*statement)->reset();
      return std::unexpected(row.error());
    }
    if (!*row) break;
    QVariantList values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c)
      values.push_back((*statement)->value(c));
    rows.push_back(std::move(values));
  }
  (*statement)->reset();
  return rows;
}

bool ModelContext::hasChanges() const {
  return writing_ || pendingError_.has_value();
}

void ModelContext::clearPending() {
  pending_.clear();
  pendingError_.reset();
  writing_ = false;
}

Expected<void> ModelContext::save() {
  checkThread();
  if (pendingError_) {
    const Error error = *pendingError_;
    rollback();
    return std::unexpected(error);
  }
  if (!writing_) return {};
  if (auto committed = db_.exec(QStringLiteral("COMMIT")); !committed) {
    rollback();
    return std::unexpected(committed.error());
  }
  ChangeSet changes;
  for (const PendingChange& change : std::as_const(pending_)) {
    switch (change.change) {
    case Change::Inserted:
      changes.inserted.push_back(change.object);
      break;
    case Change::Updated:
      changes.updated.push_back(change.object);
      break;
    case Change::Deleted:
      changes.deleted.push_back(change.object);
      break;
    }
  }
  for (auto* list : {&changes.inserted, &changes.updated, &changes.deleted}) {
    std::sort(list->begin(), list->end(), [](const ObjectID& a, const ObjectID& b) {
      return a.entity != b.entity ? a.entity < b.entity : a.objectID < b.objectID;
    });
  }
  clearPending();
  if (!changes.isEmpty()) Q_EMIT didSave(changes);
  return {};
}

void ModelContext::rollback() {
  checkThread();
  if (db_.inTransaction()) (void)db_.exec(QStringLiteral("ROLLBACK"));
  clearPending();
}

} // namespace olvu::persistence
