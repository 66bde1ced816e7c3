/*
 * Passes a formula's finished result to its sheet.
 */
#include "db/transfer/OrcusSheet.h"

namespace orcusImport {

void Formula::commit()
{
    // Moving empties m_cell; set_position() renews it.
    if (!m_empty)
        m_sheet.put(m_row, m_col, std::move(m_cell));
}

} // namespace orcusImport
