/*
 * The base class drives both catalogue windows: FormCreate opens the table and lays out the
 * columns, and aplicar checks the access right, stores the pending rows, reads the table again and
 * replicates it. The derived classes supply the grid columns, the list of replicated fields and
 * the statement run in the other companies. campos_replica and replicar_en are tied by position:
 * the first field named is f[0] in each row, so the two must change together.
 */
#include "articles/marcas.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>

#include "articles/catalogos.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/dm.h"
#include "data/modulos.h"
#include "data/replica.h"
#include "platform/dialogos.h"
#include "ui/construir.h"
#include "ui/grilla_edicion.h"

using namespace kv::ui;

namespace {

// The key as trimmed text, so that padding does not get in the way when the row is looked for
// again.
QString texto_marcas(const QVariant& v) { return kv::texto_valor(v).trimmed(); }

// Turns a null into a decimal zero and lets any other value through, so that an empty discount or
// commission is replicated as 0.
QVariant cero_si_vacio(const QVariant& v) { return v.isNull() ? QVariant::fromValue(kv::Decimal()) : v; }

}  // namespace

// Keeps its own copies of the key field and the member letter, which aplicar needs to find the row
// again and to name the catalogue being replicated.
VentanaCatalogoTabla::VentanaCatalogoTabla(QWidget* parent, const QString& tabla, const QString& sql,
                                           const QString& clave, QChar miembro)
    : kv::VentanaCatalogo(parent, kv::ModificadoresTeclas::Ninguno, {.tabla = tabla, .sql = sql, .clave = clave}),
      clave_(clave),
      miembro_(miembro) {
  DBGrid1->navegador()->Cancelar->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

// columnas is called here and not in the constructor, because it is pure virtual and the derived
// part does not exist yet while the base is being constructed.
void VentanaCatalogoTabla::FormCreate() {
  abrir_tabla();
  columnas();
  DBGrid1->setFocus();
}

// Returns false when access is refused or storing fails, in both cases before the table is read
// again or anything is replicated.
bool VentanaCatalogoTabla::aplicar() {
  if (!fdm->valide_acceso("INVENTARIO", 131)) {
    kv::mostrar("Acceso no permitido. NO se grabarán los cambios.");
    return false;
  }
  if (!kv::catalogos::grabar({TTabla})) return false;
  // The key is noted before refrescar reads the table again, so that localizar can bring the
  // cursor back to the same row. It is empty when the table has no rows.
  const QString actual = TTabla->vacio() ? QString() : texto_marcas(TTabla->valor(clave_));
  TTabla->refrescar();
  TTabla->localizar(clave_, actual);
  // The rows are gathered after the refresh, so the other companies receive what was really
  // stored. The whole table is sent, not just the changed rows.
  if (kv::replicacion_activa()) {
    std::vector<QVariantList> filas;
    const QStringList campos = campos_replica();
    for (int i = 0; i < TTabla->registros(); ++i) {
      QVariantList f;
      for (const QString& c : campos) f << TTabla->valor(i, c);
      filas.push_back(f);
    }
    kv::OpcionesReplica sin_aviso;
    // The lambda writes the same rows in the transaction it is given. filas is captured by
    // reference and must therefore outlive the call.
    kv::replique_en_companias(
        miembro_, actual, [this, &filas](kv::Transaction& t) { replicar_en(t, filas); }, sin_aviso);
  }
  return true;
}

// --- brands ------------------------------------------------------------------------------------------------

// The brands and the manufacturers the articles point to: each window edits its whole table in a grid and F2 stores
// every change in one transaction, replicates the table to the other companies (member M or F) and closes. The
// manufacturers' grid also takes rows pasted from a spreadsheet ("&Pegar" in its pop-up menu: tab-separated code, name,
// supplier NIT, active), which stay pending until F2.
TFMarcas::TFMarcas(QWidget* parent)
    : VentanaCatalogoTabla(parent, "MARCAS", "SELECT * FROM MARCAS ORDER BY MARC_NOM", "MARC_COD", 'M') {
  setObjectName("FMarcas");
  setWindowTitle("Definición de marcas");
  colocacion = kv::Colocacion::centrada(396, 350, 0, 0);
  resize(396, 350);
  kv::catalogos::menu_grilla(DBGrid1, windowTitle(), "Tipocert");
  // Starting values of a new brand: discount and commission 0, and MARC_VALEX "S".
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) {
    ds.set_valor("MARC_DSCTO", QVariant::fromValue(kv::Decimal()));
    ds.set_valor("MARC_COMIPOR", QVariant::fromValue(kv::Decimal()));
    ds.set_valor("MARC_VALEX", "S");
  };
}

void TFMarcas::columnas() {
  DBGrid1->set_columnas({{"MARC_COD", "Código"},
                         {"MARC_NOM", "Nombre"},
                         {"MARC_TIENDA", "IdTienda"},
                         {"MARC_DSCTO", "Dscto"},
                         {"MARC_COMIPOR", "%Com"},
                         {"MARC_VALEX", "Val. Exis."},
                         {"MARC_EAN", "Cod. EAN"}});
  DBGrid1->setColumnWidth(0, 50);
  DBGrid1->setColumnWidth(1, 160);
}

// The order fixes the positions used in replicar_en. The shop id, MARC_VALEX and the EAN code can
// be edited in the grid but are not copied to the other companies.
QStringList TFMarcas::campos_replica() const { return {"MARC_COD", "MARC_NOM", "MARC_DSCTO", "MARC_COMIPOR"}; }

void TFMarcas::replicar_en(kv::Transaction& t, const std::vector<QVariantList>& filas) {
  std::vector<QVariantList> envio;
  for (const QVariantList& f : filas) envio.push_back({f[0], f[1], cero_si_vacio(f[2]), cero_si_vacio(f[3])});
  // Without a MATCHING clause Firebird finds the row by primary key and then updates or inserts
  // it; nothing is deleted. Columns, placeholders, types and the values in envio all follow the
  // same order.
  kv::catalogos::ejecutar_en_bloques(
      t, "UPDATE OR INSERT INTO MARCAS (MARC_COD, MARC_NOM, MARC_DSCTO, MARC_COMIPOR) VALUES (?, ?, ?, ?)",
      {"VARCHAR(3)", "VARCHAR(30)", "NUMERIC(15,4)", "NUMERIC(15,4)"}, envio);
}

// --- manufacturers -------------------------------------------------------------------------------------------

Tffabricante::Tffabricante(QWidget* parent)
    : VentanaCatalogoTabla(parent, "FABRICANTES", "SELECT * FROM FABRICANTES ", "FABR_COD", 'F') {
  setObjectName("ffabricante");
  setWindowTitle("Fabricantes");
  colocacion = kv::Colocacion::centrada(528, 350, 0, 0);
  resize(528, 350);
  TTabla->al_nuevo_registro = [](kv::ClientDataSet& ds) { ds.set_valor("FABR_ACTIVO", "S"); };
  QMenu* menu = kv::catalogos::menu_grilla(DBGrid1, windowTitle(), "Fabricantes");
  // The menu entry and Ctrl+V both lead to pegar.
  connect(menu->addAction("&Pegar"), &QAction::triggered, this, [this] { kv::proteger([this] { pegar(); }); });
  teclas->agregar(Qt::Key_V, Qt::ControlModifier, [this] { pegar(); });
}

// The columns follow the order in which pegar expects the tab-separated values.
void Tffabricante::columnas() {
  DBGrid1->set_columnas(
      {{"FABR_COD", "Codigo"}, {"FABR_NOM", "Nombre"}, {"TERC_NIT", "Proveedor"}, {"FABR_ACTIVO", "Activo"}});
  DBGrid1->setColumnWidth(0, 60);
  DBGrid1->setColumnWidth(1, 260);
}

// Validates each clipboard line by itself, so a bad line does not stop the good ones. Accepted
// rows are posted to TTabla and wait there for aplicar.
void Tffabricante::pegar() {
  if (TTabla->editando()) {
    try {
      TTabla->grabar();
    } catch (const kv::Abortar&) {
      // a row without a code was dropped
    }
  }
  // Empty lines vanish in the split and are not counted; a line of blanks is counted and then
  // skipped.
  const QStringList lineas = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  QStringList rechazadas;
  int numero = 0;
  for (QString linea : lineas) {
    ++numero;
    // Windows ends lines with CR LF, and the CR left over would otherwise stick to the last
    // column.
    if (linea.endsWith('\r')) linea.chop(1);
    if (linea.trimmed().isEmpty()) continue;
    const QStringList c = linea.split('\t');
    const QString codigo = c.value(0).trimmed(), nombre = c.value(1).trimmed(), nit = c.value(2).trimmed();
    // A missing fourth column means active, but one that is present and blank is rejected: "004",
    // a name and a NIT give "S", while the same line with a tab at the end gives an empty value.
    const QString activo = c.size() > 3 ? c.value(3).trimmed().toUpper() : QString("S");
    QString motivo;
    // The first rule broken gives the reason. The limits of 3, 60 and 20 characters equal the
    // VARCHAR sizes in replicar_en.
    if (c.size() > 4)
      motivo = "tiene más de cuatro columnas";
    else if (codigo.isEmpty() || codigo.size() > 3)
      motivo = "el código debe tener de 1 a 3 caracteres";
    else if (nombre.isEmpty() || nombre.size() > 60)
      motivo = "el nombre debe tener de 1 a 60 caracteres";
    else if (nit.size() > 20)
      motivo = "el NIT del proveedor tiene más de 20 caracteres";
    else if (activo != "S" && activo != "N")
      motivo = "Activo debe ser S o N";
    if (!motivo.isEmpty()) {
      rechazadas << QString("Fila %1: %2").arg(numero).arg(motivo);
      continue;
    }
    TTabla->agregar();
    TTabla->set_valor("FABR_COD", codigo);
    TTabla->set_valor("FABR_NOM", nombre);
    // A missing supplier is kept as null, which replicar_en then sends as an empty string.
    TTabla->set_valor("TERC_NIT", nit.isEmpty() ? QVariant() : QVariant(nit));
    TTabla->set_valor("FABR_ACTIVO", activo);
    TTabla->grabar();
  }
  if (!rechazadas.isEmpty()) kv::mostrar("No se pegaron estas filas:\n" + rechazadas.join('\n'));
}

QStringList Tffabricante::campos_replica() const { return {"FABR_COD", "FABR_NOM", "TERC_NIT", "FABR_ACTIVO"}; }

void Tffabricante::replicar_en(kv::Transaction& t, const std::vector<QVariantList>& filas) {
  std::vector<QVariantList> envio;
  for (const QVariantList& f : filas) envio.push_back({f[0], f[1], f[2].isNull() ? QVariant(QString("")) : f[2], f[3]});
  kv::catalogos::ejecutar_en_bloques(
      t, "UPDATE OR INSERT INTO FABRICANTES (FABR_COD, FABR_NOM, TERC_NIT, FABR_ACTIVO) VALUES (?, ?, ?, ?)",
      {"VARCHAR(3)", "VARCHAR(60)", "VARCHAR(20)", "CHAR(1)"}, envio);
}
