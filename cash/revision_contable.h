#pragma once

class QWidget;

namespace kv {

// Offers the posting review (when its window exists) for a document just posted and stores the pending
// voucher unless the cashier cancels the review. Shared by the receipt and invoice views.
void revisar_y_contabilizar(QWidget* padre, int tipo_doc, int id_doc, int id_contabilizacion);

}  // namespace kv
