// Conversions between libpq's results and the store's rows and errors.
#include "server/storage/PostgresWire.hpp"

#include <string_view>

namespace server {

namespace {
constexpr std::string_view uniqueViolation = "23505";
constexpr std::string_view deadlockDetected = "40P01";
constexpr std::string_view serializationFailure = "40001";
} // namespace

PostgresWire::Values::Values(const std::vector<DbValue>& params)
    : texts(params.size()), pointers(params.size(), nullptr) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
            texts[i] = std::to_string(*number);
            pointers[i] = texts[i].c_str();
        } else if (const auto* text = std::get_if<std::string>(&params[i])) {
            pointers[i] = text->c_str();
        }
    }
}

bool PostgresWire::succeeded(const PGresult* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::vector<DbRow> PostgresWire::rowsOf(const PGresult* result) {
    std::vector<DbRow> rows;
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        DbRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result, r, c)) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<std::size_t>(PQgetlength(result, r, c))));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresWire::raise(const PGresult* result, const PGconn* conn) {
    const char* reason = result ? PQresultErrorMessage(result) : "";
    const std::string text = "PostgreSQL: " + std::string(*reason != '\0' ? reason : PQerrorMessage(conn));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state && std::string_view(state) == uniqueViolation) {
        throw DbConflict(text);
    }
    if (state && (std::string_view(state) == deadlockDetected || std::string_view(state) == serializationFailure)) {
        throw DbRetry(text);
    }
    throw DbError(text);
}

} // namespace server
