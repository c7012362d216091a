/*
 * Prints one returned cheque through the shared print window. FormCreate takes the id left in
 * fdmbnc, reads the print settings and the void mark, and prepares the query without opening it.
 * imprimir() opens it, and either explains why there is no row or hands the engine a set of
 * callbacks. While pages are composed, the engine asks item() for each header value and the
 * posting callback for the lines of each book, so QReportes has to stay open during the pass.
 */
#include "receivables/imprdevcheque.h"

#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/contabilizacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {
// Document type used both to load the layout and to read the posting; the two must agree.
constexpr int kTipoDevolucionImprdevcheque = 77;

}  // namespace

// The print of a returned cheque (type 77) on the layout of type 77 and the cheque's bank prefix (never the general
// one): the company's logo on the first page, the header items and drawings on every page, and the lines of its posting
// in the local book and then in the NIIF book. The returned cheque view opens it.
Tfimprdevcheque::Tfimprdevcheque(QWidget* padre) : VentanaImpresion(padre) {
  setObjectName("fimprdevcheque");
  setWindowTitle("Imprimir dev cheques");
  QReportes = new kv::ClientDataSet("QReportes", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1",
                         QString::fromUtf8("Prepare la impresora y presione Imprimir para generar la devolución")),
                fila({boton(botongrabar, "botongrabar", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(botongrabar, [this] { imprimirClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  // F2 and Esc only.
  teclas->quitar(Qt::Key_F4);
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(246, 176, 140, 150);
  tipo_documento = kTipoDevolucionImprdevcheque;
  modulo_copias = "CAJA";
}

// Sets up the print without running it: the main query gets its SQL and parameter here and is
// opened in imprimir(). The void mark is read by a query of its own on the cheque's table, so it
// does not depend on the joins below.
bool Tfimprdevcheque::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_devolucion = fdmbnc->id_devolcheq;
  id_documento = id_devolucion.trimmed().toLongLong();
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  documento_anulado =
      kv::texto_valor(kv::valor_unico(fdm->Ketrova, "SELECT DVCH_ANULADO FROM DEVOLUCION_CHEQUES WHERE DVCH_ID = ?",
                                      {id_documento}))
          .trimmed() == "S";
  QReportes->set_conexion(&fdm->Ketrova);
  // The joins are inner, so the row disappears if the third party, the bank account or its bank
  // does not exist. An empty result therefore does not prove that the return is missing;
  // faltantes() finds out which case it is.
  QReportes->set_sql(
      "SELECT D.DVCH_ID, D.CUBA_COD, D.PRBA_PREF, D.TERC_NIT, D.DVCH_FECHA, D.DVCH_NUMDOC, D.DVCH_CONC, D.DVCH_BANCO, "
      "D.DVCH_CUENTA, D.DVCH_NROCH, D.DVCH_FECCH, D.DVCH_MONTO, D.DVCH_CARTERA, C.CUBA_CODCTA, B.BANC_COD, "
      "C.CUBA_NUMERO, B.BANC_NOMBRE, T.TERC_NOM FROM DEVOLUCION_CHEQUES D "
      "JOIN CUENTAS_BANCO C ON C.CUBA_COD = D.CUBA_COD JOIN BANCOS B ON B.BANC_COD = C.BANC_COD "
      "JOIN TERCEROS T ON T.TERC_NIT = D.TERC_NIT WHERE D.DVCH_ID = ?");
  QReportes->set_parametros({id_documento});
  return true;
}

// Returns the trimmed value from the first row, or an empty text when there is no row, so callers
// need not check first.
QString Tfimprdevcheque::texto(const char* columna) const {
  if (QReportes->vacio()) return {};
  return kv::texto_valor(QReportes->valor(0, columna)).trimmed();
}

// Repeats the joins as LEFT JOINs, so the cheque's row survives and a NULL shows which record is
// absent. Columns go in pairs, the code asked for and the code found: with third party 900 and
// bank 07 both absent, the message ends in "no existe el tercero 900 ni el banco 07."
QString Tfimprdevcheque::faltantes() const {
  const auto f = kv::filas(fdm->Ketrova,
                           "SELECT D.TERC_NIT, T.TERC_NIT, D.CUBA_COD, C.CUBA_COD, C.BANC_COD, B.BANC_COD "
                           "FROM DEVOLUCION_CHEQUES D LEFT JOIN TERCEROS T ON T.TERC_NIT = D.TERC_NIT "
                           "LEFT JOIN CUENTAS_BANCO C ON C.CUBA_COD = D.CUBA_COD "
                           "LEFT JOIN BANCOS B ON B.BANC_COD = C.BANC_COD WHERE D.DVCH_ID = ?",
                           {id_documento});
  if (f.empty()) return QString::fromUtf8("No se encontró la devolución de cheque ") + id_devolucion + ".";
  QStringList falta;
  if (f[0][1].isNull()) falta << "el tercero " + kv::texto_valor(f[0][0]).trimmed();
  // The bank is looked at only when the account exists, because the bank's code comes from the
  // account's record.
  if (f[0][3].isNull())
    falta << "la cuenta bancaria " + kv::texto_valor(f[0][2]).trimmed();
  else if (f[0][5].isNull())
    falta << "el banco " + kv::texto_valor(f[0][4]).trimmed();
  return QString::fromUtf8("No se puede imprimir la devolución de cheque: no existe ") + falta.join(" ni ") + ".";
}

// Resolves one layout item by name: first the text columns, then the numeric ones, then the
// special cases, and what is left goes to item_comun(). "NRO CUENTA" gives the text in
// CUBA_NUMERO, while "MONTO" gives DVCH_MONTO as a decimal. A new item that is a plain column
// needs only an entry in one of the tables.
ValorItem Tfimprdevcheque::item(const QString& d) {
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PRBA_PREF"},      {"NUMERO", "DVCH_NUMDOC"},      {"CONCEPTO", "DVCH_CONC"},
      {"NRO CHEQUE", "DVCH_NROCH"},  {"CTA CHEQUE", "DVCH_CUENTA"},  {"CARTERA", "DVCH_CARTERA"},
      {"NRO CUENTA", "CUBA_NUMERO"}, {"BANCO", "DVCH_BANCO"},        {"NOMBRE BANCO", "BANC_NOMBRE"},
      {"TERCERO NIT", "TERC_NIT"},   {"TERCERO NOMBRE", "TERC_NOM"},
  };
  static const QHash<QString, const char*> numeros = {
      {"MONTO", "DVCH_MONTO"}, {"COD CUENTA", "CUBA_COD"}, {"COD BANCO", "BANC_COD"}};
  if (auto t = textos.find(d); t != textos.end()) return ValorItem::texto_o_nada(texto(t.value()));
  if (auto n = numeros.find(d); n != numeros.end())
    return QReportes->vacio() ? ValorItem::nada() : ValorItem::numero(kv::decimal_de(QReportes->valor(0, n.value())));
  // The number goes between asterisks, the start and stop marks of Code 39: 1024 becomes *1024*.
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("DVCH_NUMDOC") + "*");
  if (d == "FECHA" || d == "FECHA LETRAS") {
    const QDate f = QReportes->vacio() ? QDate() : QReportes->valor(0, "DVCH_FECHA").toDate();
    return f.isValid() ? ValorItem::texto(f.toString("yyyy/MM/dd")) : ValorItem::nada();
  }
  // The logo belongs to the first page only.
  if (d == "LOGO COMPANIA" && numero_pagina() > 1) return ValorItem::nada();
  return item_comun(d);
}

// Opens the query, checks that there is a row and only then builds the pass, since the title and
// the layout's prefix come from that row. Without one it shows the reason and closes the window.
void Tfimprdevcheque::imprimir() {
  QReportes->abrir();
  if (QReportes->vacio()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), faltantes());
    close();
    return;
  }
  DatosImpresion d;
  // Called back during the pass, not now, so item() sees the number of the page being composed and
  // can leave the logo out after the first.
  d.encabezado = [this](const QString& dato) { return item(dato); };
  // Copied to a local so that the posting callback carries its own id and does not depend on the
  // window.
  const qlonglong id = id_documento;
  d.contabilizacion = [id](const QString& libro) {
    return leer_contabilizacion(fdm->Ketrova, kTipoDevolucionImprdevcheque, id, libro);
  };
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  Variante v;
  v.numero = FormaNumero::VacioComoCero;
  v.imprimir_ceros = true;
  // The order of the list is the order of the books on paper; each code reaches the posting
  // callback as its libro argument.
  v.libros = {"C", "N"};
  v.omitir_contabilizacion_sin_lugar = true;
  imprimir_un_pase(cargar_formato(fdm->Ketrova, kTipoDevolucionImprdevcheque, texto("PRBA_PREF")),
                   QString::fromUtf8("Devolución No. ") + texto("PRBA_PREF") + texto("DVCH_NUMDOC"), std::move(d), v,
                   ImpresoraPase::DelFormatoSinVista);
}
