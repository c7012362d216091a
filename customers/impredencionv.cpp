/*
 * Prints one points redemption. FormCreate takes the document's id from fdmter, reads its
 * cancelled flag and opens its IMPR_REDENCION row; imprimir then runs the layout in one pass,
 * which asks item() for the header data. FormCreate has to run first, because both the row and the
 * flag come from it.
 */
#include "customers/impredencionv.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmter.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "platform/instalacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {
constexpr int kTipoRedencion = 81;
}

// The print of a points redemption (type 81, layout "0000"): one walk of the layout, every drawing and every header
// item at its own place, "anulado.bmp" first on a cancelled one. No copy counter and no audit mark; the company's own
// name, address and phones whatever the user's branch.
Tfimpredencionv::Tfimpredencionv(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimpredencionv");
  setWindowTitle("Imprimir Redención puntos");
  Cimpredencion = new kv::ClientDataSet("Cimpredencion", this);
  using namespace kv::ui;
  construir(
      this,
      columna({
          etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la nota"),
          fila({boton(botongrabar, "botongrabar", "F2: Imprimir"), boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"),
                estirar(), boton(SBSalir, "SBSalir", "Esc:Salir")}),
      }));
  kv::al_pulsar(botongrabar, [this] { imprimir(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // This window sends no e-mail: its button does nothing.
  usar_esquema(Esquema::Corto);
  // Taken out after usar_esquema, which sets the window's keys: in the other order the scheme
  // could put them back.
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  teclas->quitar(Qt::Key_F12);
  colocar_centrada(355, 176, 80, 80);
}

bool Tfimpredencionv::FormCreate() {
  // The id arrives as a value left in fdmter by the caller; what is no number becomes 0. It is
  // cleared below, so that a later opening does not print this document again.
  id_documento = fdmter->id_redencion_vendedor.toLongLong();
  fdm->ConfigurarProviders(this);
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  // Read from the table itself, apart from the print's row; just "S", once trimmed, counts as
  // cancelled.
  anulada =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT PTVR_ANULADO FROM PUNTOS_VEND_REDENCION WHERE PTVR_ID = ?",
                                      {id_documento}))
          .trimmed() == "S";
  Cimpredencion->set_conexion(&fdm->Ketrova);
  Cimpredencion->set_sql("SELECT * FROM IMPR_REDENCION(?)");
  Cimpredencion->set_parametros({id_documento});
  Cimpredencion->abrir();
  fdmter->id_redencion_vendedor.clear();
  return true;
}

// A column of the first row, trimmed, or an empty text when the query gave no row; without that
// test row 0 would be read from an empty set.
QString Tfimpredencionv::texto(const char* columna) const {
  if (Cimpredencion->vacio()) return {};
  return kv::texto_valor(Cimpredencion->valor(0, columna)).trimmed();
}

// Turns a layout's datum name into its value, by exact comparison; a name not listed here goes on
// to item_comun. Without a row the texts are empty, the date is invalid and so gives nothing, and
// the points are a default Decimal.
ValorItem Tfimpredencionv::item(const QString& d) {
  const auto texto_o_nada = &ValorItem::texto_o_nada;
  const QDate fecha = Cimpredencion->vacio() ? QDate() : Cimpredencion->valor(0, "FECHA").toDate();
  auto numero = [this](const char* c) {
    return ValorItem::numero(Cimpredencion->vacio() ? kv::Decimal() : kv::decimal_de(Cimpredencion->valor(0, c)), true);
  };
  if (d == "NUMERO") return texto_o_nada(texto("NUMERO"));
  if (d == "FECHA") return fecha.isValid() ? ValorItem::texto(fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
  if (d == "FECHA LETRAS") return fecha.isValid() ? ValorItem::texto(fecha_letras(fecha)) : ValorItem::nada();
  if (d == "TERC NIT") return texto_o_nada(texto("NIT"));
  if (d == "TERC NOMBRE") return texto_o_nada(texto("NOMCLIENTE"));
  if (d == "TERC DIRECCION") return texto_o_nada(texto("DIR"));
  if (d == "TERC TELEFONO") return texto_o_nada(texto("TEL"));
  if (d == "PREMIO CODIGO") return texto_o_nada(texto("PREMIO"));
  if (d == "PREMIO NOMBRE") return texto_o_nada(texto("NOMPREMIO"));
  if (d == "PUNTOS") return numero("PUNTOS");
  if (d == "PUNTOS ACUMULADOS") return numero("PUNTOSACUM");
  if (d == "PUNTOS POR VENCER") return numero("PUNTOSVENC");
  // The company's own letterhead, whatever the user's branch.
  const ValoresPrincipal& p = fdm->principal();
  if (d == "NOMBRE COMPANIA") return texto_o_nada(p.nombre_compania);
  if (d == "DIR COMPANIA") return texto_o_nada(p.direccion_compania);
  if (d == "TELS COMPANIA") return texto_o_nada(p.telefonos_compania);
  return item_comun(d);
}

void Tfimpredencionv::imprimir() {
  DatosImpresion d;
  // The callback holds `this`, so the window has to live as long as the pass that uses it.
  d.encabezado = [this](const QString& dato) { return item(dato); };
  d.anulado = anulada;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.numero = FormaNumero::VacioOmitido;
  imprimir_un_pase(cargar_formato(fdm->Ketrova, kTipoRedencion, kPrefijoGeneral), "Redencion No. " + texto("NUMERO"),
                   std::move(d), v);
}
