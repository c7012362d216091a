/*
 * Builds a window around one editable grid from a Definicion and carries its pending edits to the
 * database. The constructor only wires the data set, grid, keys and buttons; FormCreate opens the
 * table, so a subclass must set its query parameters before calling the base version. Storing runs
 * from SBGrabarClick through aplicar to the virtual guardar, and the window closes only if that
 * chain returns true. The posting handler and falta_en_fila apply the same list of required
 * values, while nueva_fila_ lets the latter tell typed values from defaults.
 */
#include "customers/catalogo_vendedor.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmart.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"
#include "ui/menu_grilla.h"

using namespace kv::ui;

namespace kv::vendedores {

bool acceso_vendedores() {
  if (fdm->valide_acceso("FACTURACION", 70)) return true;
  kv::mostrar("Acceso no permitido. comuníquese con el administrador del sistema.");
  return false;
}

}  // namespace kv::vendedores

CatalogoVendedor::CatalogoVendedor(QWidget* parent, Definicion d) : kv::Ventana(parent), d_(std::move(d)) {
  setObjectName(d_.objeto);
  setWindowTitle(d_.titulo);
  setWindowFlag(Qt::Window);
  colocacion = kv::Colocacion::centrada(d_.ancho, d_.alto, d_.margen_alto, d_.margen_ancho);
  resize(d_.ancho, d_.alto);
  TTabla = new kv::ClientDataSet(d_.datos, this);
  TTabla->set_conexion(&fdm->Ketrova);
  TTabla->set_sql(d_.sql);
  TTabla->set_tabla_actualizacion(d_.tabla, d_.claves);
  DBGrid1 = new kv::GrillaEdicion(TTabla, this);
  for (const QString& c : d_.si_no) DBGrid1->modelo()->si_no.insert(c);
  construir(
      this,
      columna({control(DBGrid1->con_pie_y_navegador("PanelGrilla")).estirar(1),
               panel(Panel1, "Panel1",
                     fila({boton(SBGrabar, "SBGrabar", d_.grabar), estirar(), boton(SBSalir, "SBSalir", d_.salir)}))},
              4));
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->navegador()->setObjectName("DBNavigator1");
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  kv::catalogos::menu_grilla(DBGrid1, d_.titulo, d_.archivo.isEmpty() ? d_.titulo : d_.archivo);
  // A row posted without its code (or its other required values) is dropped, without a message.
  const QStringList requeridos = d_.requeridos;
  // Cancelling takes the row out of editing before Abortar stops the post, which is why callers
  // that post catch that exception and go on.
  TTabla->antes_grabar = [requeridos](kv::ClientDataSet& ds) {
    for (const QString& c : requeridos)
      if (kv::texto_valor(ds.valor(c)).trimmed().isEmpty()) {
        ds.cancelar();
        throw kv::Abortar();
      }
  };
  // Keeps the starting values of the newest row only, for falta_en_fila to compare with; clearing
  // first stops an earlier row's values from lingering.
  TTabla->despues_insertar = [this](kv::ClientDataSet& ds) {
    nueva_fila_.clear();
    for (const auto& [campo, t] : d_.columnas) nueva_fila_.insert(campo, ds.valor(campo));
  };
  // The key does not pass through the button, so its enabled state is tested here; Tfcobrador
  // relies on this to turn storing off.
  teclas->agregar(Qt::Key_F2, [this] {
    if (SBGrabar->isEnabled()) SBGrabarClick();
  });
  teclas->agregar(Qt::Key_Escape, [this] { cerrar(); });
  kv::al_pulsar(SBGrabar, [this] { SBGrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { cerrar(); });
}

QPushButton* CatalogoVendedor::agregar_boton(QPushButton*& boton, const QString& nombre, const QString& texto) {
  boton = new QPushButton(texto, Panel1);
  boton->setObjectName(nombre);
  boton->setAutoDefault(false);
  auto* caja = static_cast<QBoxLayout*>(Panel1->layout());
  // The last two items are the stretch and the exit button. With three items the first extra
  // button goes to index 1, the next to index 2, so extras keep the order of the calls.
  caja->insertWidget(caja->count() - 2, boton);
  return boton;
}

bool CatalogoVendedor::FormCreate() {
  fdm->ConfigurarProviders(this);
  kv::instalar_duracion_busquedas();
  kv::pintar_panel(Panel1);
  // Checked before the table is opened, so a refused user gets no rows loaded into TTabla.
  if (d_.acceso && !kv::vendedores::acceso_vendedores()) return false;
  TTabla->abrir();
  DBGrid1->set_columnas(d_.columnas);
  DBGrid1->resizeColumnsToContents();
  DBGrid1->setFocus();
  return true;
}

// An empty result means that aplicar may go on. A stored row under edit counts as written at once;
// a new one only if some column is non-blank and differs from its starting value, so a default "S"
// or a prefilled number does not count.
QString CatalogoVendedor::falta_en_fila() const {
  if (!TTabla->editando()) return {};
  QStringList faltan;
  for (const QString& c : d_.requeridos)
    if (kv::texto_valor(TTabla->valor(c)).trimmed().isEmpty()) {
      QString titulo = c;
      for (const auto& [campo, t] : d_.columnas)
        if (campo == c) titulo = t;
      faltan << "\"" + titulo + "\"";
    }
  // A new row nothing was typed into (what it holds, a new row held when it came) goes without a word.
  bool escrita = !TTabla->insertada();
  for (const auto& [campo, t] : d_.columnas)
    if (!kv::texto_valor(TTabla->valor(campo)).trimmed().isEmpty() && TTabla->valor(campo) != nueva_fila_.value(campo))
      escrita = true;
  if (!escrita || faltan.isEmpty()) return {};
  return "La fila que está escribiendo no tiene " + faltan.join(" ni ") +
         ": escríbalo antes de grabar. No se grabó nada.";
}

bool CatalogoVendedor::aplicar() {
  if (!DBGrid1->terminar_edicion()) return false;
  // What was typed is never dropped by a store: a row missing a required value is told, and kept, with the keys on
  // the first value missing.
  if (const QString falta = falta_en_fila(); !falta.isEmpty()) {
    kv::mostrar(falta);
    for (const QString& c : d_.requeridos)
      if (kv::texto_valor(TTabla->valor(c)).trimmed().isEmpty()) {
        DBGrid1->enfocar_columna(c);
        break;
      }
    return false;
  }
  // A new row left untouched passes the check above and is discarded here by antes_grabar; the
  // other pending changes are still stored.
  if (TTabla->editando()) {
    try {
      TTabla->grabar();
    } catch (const kv::Abortar&) {
      // a row without its required values was dropped
    }
  }
  return guardar();
}

bool CatalogoVendedor::guardar() { return kv::aplique_juntos({TTabla}); }

bool CatalogoVendedor::SBGrabarClick() {
  if (!aplicar()) return false;
  cerrar();
  return true;
}

// A row still being edited is cancelled before the table closes, so leaving with Esc does not post
// it.
void CatalogoVendedor::FormClose() {
  if (TTabla->editando()) TTabla->cancelar();
  TTabla->cerrar();
}
