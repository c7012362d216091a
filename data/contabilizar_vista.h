// Posting a stored document from the window that shows it ("F11:Contabilidad" of the invoice, receipt, note,
// application, cheque and return views): the document's voucher when it has one, otherwise the posting now
// through its area's interface and posting method, the review window when the entry asks for it, and the voucher.
// Each view gives only its row: the posting member, whose row of the posting table holds the document type and how
// another desk's posting of the same document is told, and how its area chooses the interface.
#pragma once

#include <QDate>
#include <QString>
#include <concepts>
#include <functional>
#include <utility>

#include "data/contabilizacion.h"

class QWidget;

namespace kv {

struct FilaContableVista {
  int tipo = 0;
  // The area's interface for the document's prefix (asking when several fit); 0 stops the flow (the area has
  // already said why).
  std::function<int(const QString& prefijo)> interfaz;
  // The area's posting method: (document id, interface, document date) -> posting id, 0 when nothing was prepared.
  std::function<int(int id, int interfaz, const QDate& fecha)> contabilice;
  // Option of module "CONTABILIDAD" that opening an existing voucher needs.
  int opcion_comprobante = 31;
  // Told when another desk's posting of the same document got there first ("... comprobante FACTURAS DE VENTA
  // FV-12.") or holds it.
  QString ya_contabilizado = "El documento ya fue contabilizado desde otro equipo: comprobante ";
  QString en_curso = "Otro equipo está contabilizando este documento en este momento. Intente de nuevo.";
};

// The row of a posting member (data/contabilizacion.h): its document type and the texts another desk's posting of
// the same document is told with come from the member's row of the posting table, and it posts through the member
// (kv::contabilizar) unless `contabilice` gives the area's own posting function. The interface is left to the caller.
FilaContableVista fila_contable(Contable miembro,
                                std::function<int(int id, int interfaz, const QDate& fecha)> contabilice = {});

// The same where the area's module chooses the interface of the row's type and prefix, asking when several fit
// (`abre_interfaz(tipo, prefijo, true)` of `area`, the program's fdmfact..., read when the row runs).
template <class Area>
FilaContableVista fila_contable(Contable miembro, Area* const& area,
                                std::function<int(int id, int interfaz, const QDate& fecha)> contabilice = {}) {
  FilaContableVista f = fila_contable(miembro, std::move(contabilice));
  f.interfaz = [tipo = f.tipo, &area](const QString& prefijo) { return area->abre_interfaz(tipo, prefijo, true); };
  return f;
}

struct DocumentoVista {
  int id = 0;
  QString prefijo;
  QDate fecha;
};

enum class ResultadoVista {
  comprobante_abierto,  // the document already had a voucher: the editor was opened on it
  acceso_negado,        // ... and the user may not open it
  sin_interfaz,         // no interface, or the chooser was cancelled
  sin_contabilizacion,  // the posting prepared nothing
  sin_revisar,          // the review was left without saving, or an entry that has to be reviewed could not be
  contabilizado,        // the voucher was made
  otro_equipo,          // another desk posted it, or is posting it now
};

// The steps of the flow, in order, as antes_de_paso_vista names them: "comprobante", "interfaz", "contabilice",
// "revision", "pendiente".
using PasoVista = std::function<void(const QString& paso)>;
// Tests hook this to fail a step; empty in the program.
PasoVista& antes_de_paso_vista();

// Opens a window by class name as a child of the view; the views pass their own (kv::Ventana::abrir_hija).
using AbrirHija = std::function<bool(const QString& clase)>;

// The whole flow for the document on screen. Nothing is posted half-way: a stop at any step leaves the document
// without voucher (at most with its entry prepared), and the next call posts it whole.
ResultadoVista contabilizar_desde_vista(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                                        const AbrirHija& abrir = {});

// The same from a window that opens the voucher editor as its own child (kv::Ventana::abrir_hija).
template <class Ventana>
requires requires(Ventana* v, const QString& clase) {
  { v->abrir_hija(clase) } -> std::convertible_to<bool>;
}
ResultadoVista contabilizar_desde_vista(Ventana* vista, const FilaContableVista& fila, const DocumentoVista& doc) {
  return contabilizar_desde_vista(static_cast<QWidget*>(vista), fila, doc,
                                  [vista](const QString& clase) { return vista->abrir_hija(clase); });
}

// What a posting made tells the user: the document's voucher named in the status bar as its editor names it
// ("Contabilizado en el comprobante COMPROBANTES DE CONTABILIDAD CP-000004."); nothing when the document has none.
void avise_comprobante(int tipo, int id);

// The end of that flow for an entry a document's own save prepared (`revisar`: its posting asked for the review):
// the review window when it has something to show, then the voucher; the steps "revision" and "pendiente".
ResultadoVista revisar_y_contabilizar(QWidget* vista, const FilaContableVista& fila, const DocumentoVista& doc,
                                      int id_contabilizacion, bool revisar);

}  // namespace kv
