#include "customers/catalogo_tercero.h"

#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "data/ficha_tercero.h"
#include "data/modulos.h"
#include "platform/dialogos.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

CatalogoTercero::CatalogoTercero(QWidget* parent, Definicion d)
    : kv::VentanaCatalogo(parent, kv::ModificadoresTeclas::Ninguno,
                          {.tabla = d.tabla, .sql = d.sql, .clave = d.clave, .grabar = d.grabar, .salir = d.salir}),
      d_(std::move(d)) {
  setObjectName(d_.objeto);
  setWindowTitle(d_.titulo);
  colocacion = kv::Colocacion::centrada(d_.ancho, d_.alto, d_.margen_alto, d_.margen_ancho);
  resize(std::max(d_.ancho, 380), std::max(d_.alto, 300));
  for (const QString& c : d_.si_no) DBGrid1->modelo()->si_no.insert(c);
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  kv::catalogos::menu_grilla(DBGrid1, d_.titulo, d_.archivo);
  if (d_.celda_resaltada)
    // The selected cell: blue and yellow while the grid has the focus, grey and white otherwise.
    DBGrid1->setStyleSheet(
        "QTableView::item:selected { background: gray; color: white; }"
        "QTableView::item:selected:focus { background: blue; color: yellow; }");
}

void CatalogoTercero::FormCreate() {
  abrir_tabla();
  DBGrid1->set_columnas(d_.columnas);
  // The columns take the width of what the first rows hold, and the window grows to show them all (up to a
  // thousand pixels) instead of cutting the names.
  DBGrid1->horizontalHeader()->setResizeContentsPrecision(20);
  DBGrid1->resizeColumnsToContents();
  int ancho = DBGrid1->verticalHeader()->sizeHint().width() + 2 * DBGrid1->frameWidth() +
              DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24;
  for (int c = 0; c < DBGrid1->horizontalHeader()->count(); ++c)
    if (!DBGrid1->isColumnHidden(c)) ancho += DBGrid1->columnWidth(c);
  DBGrid1->setMinimumWidth(std::min(ancho, 1000));
  DBGrid1->setFocus();
}

bool CatalogoTercero::aplicar() {
  if (!fdm->valide_acceso(kv::modulo_terceros(), 10)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return false;
  }
  grabar_fila();
  return kv::aplique_juntos({TTabla});
}
