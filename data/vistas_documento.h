// The one table of the documents' views: for each document type, the data-module field that receives the
// document's id (as text) right before its view is created, and the view's class. The inquiries that open a
// document from one of its rows (the payables, the receivables statement, a document's payments, the crossings,
// an article's movements) name the types they offer and go through it.
// Example: the open payables offer 21 and F4 on FC 000101 writes its id into Tfdmfact.id_factura and opens
// Tfconsfactcomp; a payment row (62) there opens nothing.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

struct VistaTipo {
  int tipo;
  QString* campo;
  const char* clase;
};

// The view of a document type; none when the table has none.
std::optional<VistaTipo> vista_de_tipo(int tipo);

// Opens the view of document (tipo, id) when `ofrecidos` lists the type: the id goes into the view's field and
// `abrir` (the opener's abrir_hija) creates it; a field no window took is cleared again. True when a view opened.
bool abrir_vista_documento(int tipo, const QString& id, const std::vector<int>& ofrecidos,
                           const std::function<bool(const QString&)>& abrir);

// Opens a window that reads one document from Tfdm's hand-over fields `tipo_doc` and `id_doc` (the document's notes
// "Tfnotasdoc", its crossings "Tfcrucesdoc") through `abrir`; fields no window took are cleared again. True when it
// opened.
bool abrir_con_documento(const QString& clase, int tipo, const QString& id,
                         const std::function<bool(const QString&)>& abrir);

// The same from a window that opens it as its own child (kv::Ventana::abrir_hija).
template <class Ventana>
bool abrir_con_documento(Ventana* ventana, const QString& clase, int tipo, const QString& id) {
  return abrir_con_documento(clase, tipo, id, [ventana](const QString& c) { return ventana->abrir_hija(c); });
}

}  // namespace kv
