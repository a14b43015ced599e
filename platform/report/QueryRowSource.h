#pragma once
// A dataset of the library as the rows of a report or a spreadsheet export. The query must be
// open; walking the rows moves its current row.
#include "platform/report/RowSource.h"

namespace cg {
class Query;
}

namespace cg::report {

class QueryRowSource : public RowSource {
public:
    explicit QueryRowSource(cg::Query& query) : query_(query) {}

    int fieldCount() const override;
    QString fieldName(int index) const override;
    QString displayName(int index) const override;
    bool first() override;
    bool next() override;
    QVariant value(int index) const override;
    QString displayText(int index) const override;

private:
    cg::Query& query_;
};

} // namespace cg::report
