/*
 * Prints customer debit and credit notes with one shared window class, steered by a
 * ClaseImpresionNota record that supplies the type, table, columns, row procedure and titles.
 * FormCreate reads the note, sets the currency box, opens the rows and passes the note to the
 * electronic sender, whose code ends up in cude_nota. After that, imprimir reopens the rows for
 * the currency ticked at that moment and sends the layout out, with item and texto_qr supplying
 * values from row 0. The order matters: the rows depend on the box, and the QR text depends on the
 * code.
 */
#include "receivables/imprimenotacar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/fb.h"
#include "data/modulos.h"
#include "einvoice/envio.h"
#include "platform/instalacion.h"
#include "printing/codigos_barras.h"
#include "printing/contabilizacion.h"
#include "printing/documento_soporte.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

// A cancelled note's mark stops short of the page's right edge.
constexpr int kAnchoAnuladoNota = 1400;

// "NDCL" is the prefix from which FormCreate builds column names, such as NDCL_ANULADO, NDCL_TRM
// and NDCL_ID. The closing true selects the debit hand-over field, the debit discount columns and
// the items that only a debit note answers.
const ClaseImpresionNota kDebitoImprimenotacar{41,
                                               "NDCL",
                                               "NOTAS_DEBITO_CLIENTES",
                                               "NDCL_NRONDE",
                                               "IMPR_NOTADBCL",
                                               "Imprimir Nota débito VP",
                                               "Nota débito No. ",
                                               355,
                                               176,
                                               true};
// Field order must match the struct, since the values are given by position. The closing false
// leads FormCreate to id_notacr and item to the credit discount columns.
const ClaseImpresionNota kCreditoImprimenotacar{42,
                                                "NCCL",
                                                "NOTAS_CREDITO_CLIENTES",
                                                "NCCL_NRONCE",
                                                "IMPR_NOTACRCL",
                                                "Imprimir Nota crédito VP",
                                                "Nota crédito No. ",
                                                360,
                                                163,
                                                false};

// Drops leading zeros by going through an integer: "000302" gives "302" and "000" gives "0". Text
// that does not convert, such as an empty one, one with letters or one too long for 64 bits, comes
// back unchanged.
QString sin_ceros(const QString& numero) {
  bool ok = false;
  const qlonglong n = numero.toLongLong(&ok);
  return ok ? QString::number(n) : numero;
}

}  // namespace

// Keeps its own copy of the record in clase_, which the other methods consult long after
// construction. The titles go through fromUtf8 because they hold accented letters in plain char
// strings.
ImpresionNotaCartera::ImpresionNotaCartera(QWidget* padre, const ClaseImpresionNota& clase)
    : VentanaImpresion(padre), clase_(clase) {
  setObjectName(clase.debito ? "fimprimenotadebitocar" : "fimprimenotacreditocar");
  setWindowTitle(QString::fromUtf8(clase.titulo_ventana));
  CImpnota = new kv::ClientDataSet("CImpnota", this);
  using namespace kv::ui;
  construir(this, columna({
                      etiqueta(Label1, "Label1", "Prepare la impresora y presione Imprimir para generar la nota"),
                      casilla(CBMoneda, "CBMoneda", "Imprimir nota en moneda extranjera"),
                      fila({boton(botongrabar, "botongrabar", "F2: Imprimir"), boton(SBSalir, "SBSalir", "Esc:Salir"),
                            boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email")}),
                  }));
  // Hidden until FormCreate has seen the note's exchange rate; a note in local currency never
  // shows the box.
  CBMoneda->setVisible(false);
  kv::al_pulsar(botongrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  usar_esquema(Esquema::Corto);
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(clase.ancho, clase.alto, 80, 80);
  tipo_documento = clase.tipo;
  modulo_copias = "CARTERA";
}

// Takes the id from the field that belongs to this kind of note. The reference campo lets the same
// code read the field here and clear it further down, once the id has been copied and the rows are
// open. When the note is not found, the currency box stays hidden and nothing is sent, yet the
// result is still true.
bool ImpresionNotaCartera::FormCreate() {
  QString& campo = clase_.debito ? fdmcar->id_notadb : fdmcar->id_notacr;
  id_nota = campo;
  id_documento = id_nota.toLongLong();
  fdm->ConfigurarProviders(this);
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  consulta_dian_ = kv::impresion::consulta_dian();
  const QString c = clase_.columna;
  // For a debit note this becomes SELECT NDCL_ANULADO, NDCL_TRM, NDCL_NRONDE FROM
  // NOTAS_DEBITO_CLIENTES WHERE NDCL_ID = ?. Only names from the constant records enter the text,
  // while the id is bound. The code below reads the three columns by position, so their order must
  // stay.
  const auto nota = kv::filas(fdm->Ketrova,
                              QString("SELECT %1_ANULADO, %1_TRM, %2 FROM %3 WHERE %1_ID = ?")
                                  .arg(c, QString(clase_.cude), QString(clase_.tabla)),
                              {id_documento});
  if (!nota.empty()) {
    documento_anulado = kv::texto_valor(nota[0][0]).trimmed() == "S";
    const kv::Decimal trm = kv::decimal_de(nota[0][1]);
    // A null rate or a rate of 1 counts as local currency. A rate of 4000 shows the box and ticks
    // it, which has to happen before abrir_filas and the sending, as both read the box.
    const bool extranjera = !nota[0][1].isNull() && trm != kv::Decimal(1);
    CBMoneda->setVisible(extranjera);
    CBMoneda->setChecked(extranjera);
  }
  CImpnota->set_conexion(&fdm->Ketrova);
  abrir_filas();
  campo.clear();
  if (!nota.empty()) {
    // The electronic note: submitted now when it has no code yet (the sender decides), its code read back.
    kv::fe::Envio envio;
    envio.db = &fdm->Ketrova;
    envio.dir_instalacion = fdm->diraplicacion();
    envio.usuario = fdm->usuario;
    envio.tipo = clase_.tipo;
    envio.id = id_documento;
    envio.moneda_extranjera = CBMoneda->isChecked();
    envio.mensaje = [](const QString& t) { kv::mostrar(t); };
    envio.aviso = [](const QString& t) { fdm->mostrar_advertencia(t); };
    kv::fe::enviar(envio);
    // A cancelled note leaves cude_nota empty, so "CUFE NOTA" prints nothing for it even when the
    // sender returned a code.
    if (!documento_anulado) cude_nota = envio.codigo;
    // A code stored now is printed with the note.
    if (!envio.codigo.isEmpty() && envio.codigo != kv::texto_valor(nota[0][2]).trimmed()) abrir_filas();
  }
  return true;
}

// Loads the print rows for the currency in the box, "S" for foreign and "N" for local. The dataset
// is closed first so that the new parameters lead to a fresh read. It runs once or twice in
// FormCreate and again at the start of imprimir, so no value read from CImpnota should be held
// across those calls.
void ImpresionNotaCartera::abrir_filas() {
  CImpnota->cerrar();
  CImpnota->set_sql(QString("SELECT * FROM %1(?, ?)").arg(clase_.filas));
  CImpnota->set_parametros({id_documento, QString(CBMoneda->isChecked() ? "S" : "N")});
  CImpnota->abrir();
}

QString ImpresionNotaCartera::texto(const char* columna) const {
  if (CImpnota->vacio()) return {};
  return kv::texto_valor(CImpnota->valor(0, columna)).trimmed();
}

// An empty dataset gives no value at all, which item can tell apart from an amount of zero.
std::optional<kv::Decimal> ImpresionNotaCartera::numero(const char* columna) const {
  if (CImpnota->vacio()) return std::nullopt;
  return kv::decimal_de(CImpnota->valor(0, columna));
}

// Builds seven name=value lines parted by CR LF, with none after the last. Prefix ND and number
// 000302 give "NroFactura=ND302". The time comes from the audit record and stays empty when there
// is none. It needs consulta_dian_ and cude_nota, both set in FormCreate.
QString ImpresionNotaCartera::texto_qr() {
  const QDate fecha = CImpnota->vacio() ? QDate() : CImpnota->valor(0, "FECHA").toDate();
  const std::optional<RegistroAuditoria> a = registro_auditoria(clase_.tipo, id_documento);
  const QString hora = a && a->hora.isValid() ? a->hora.toString("HH:mm:ss") : QString();
  const QString crlf = "\r\n";
  const std::optional<kv::Decimal> monto = numero("MONTO");
  return "NroFactura=" + texto("PREFIJO") + sin_ceros(texto("NUMERO")) + crlf +
         "NitFacturador=" + fdm->principal().nit_compania + crlf + "NitAdquiriente=" + texto("NIT") + crlf +
         "FechaFactura=" + (fecha.isValid() ? fecha.toString("yyyy/MM/dd") : QString()) + hora + crlf +
         "ValorTotalFactura=" + (monto ? monto->toString() : QString()) + crlf + "CUFE=" + cude_nota + crlf +
         "URL=" + consulta_dian_ + "/document/searchqr?documentkey=" + cude_nota;
}

// Tries the maps shared by both notes first, then the one for this kind of note, then the
// debit-only names, then the computed items. Because the first match wins, a name put in a shared
// map hides the same name further down.
ValorItem ImpresionNotaCartera::item(const QString& d) {
  const auto cadena = &ValorItem::texto_o_nada;
  auto fecha_de = [this](const char* c) { return CImpnota->vacio() ? QDate() : CImpnota->valor(0, c).toDate(); };
  auto como_texto = [&](const QDate& f) {
    return f.isValid() ? ValorItem::texto(f.toString("yyyy/MM/dd")) : ValorItem::nada();
  };
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},       {"NUMERO", "NUMERO"},         {"CONCEPTO", "CONCEPTO"},
      {"TERC NIT", "NIT"},          {"TERC NOMBRE", "NOMBRE"},    {"TERC DIRECCION", "DIR"},
      {"TERC CIUDAD", "CIU"},       {"TERC TELEFONO", "TEL"},     {"TERC CONTACTO", "CONTACTO"},
      {"TERC FAX", "FAX"},          {"TERC CELULAR", "CEL"},      {"TERC EMAIL", "EMAIL"},
      {"OBSERVACION", "OBS"},       {"COD CLIENTE", "CLIE_COD"},  {"COD ZONA", "ZONA_COD"},
      {"COD COBRADOR", "COBR_COD"}, {"NOM COBRADOR", "COBR_NOM"}, {"APLICADO A", "DOCAPLICADO"},
  };
  static const QHash<QString, const char*> dinero = {
      {"MONTO", "MONTO"},
      {"IVA MONTO", "IVAMONTO"},
      {"VALOR ADICIONAL", "ADICIONAL"},
      {"VALOR EXTRA", "EXTRA"},
      {"RETEFUENTE MONTO", "RTFTEMONTO"},
      {"RETEIVA MONTO", "RTIVAMONTO"},
      {"RETEICA MONTO", "RTICAMONTO"},
      {"RETECREE MONTO", "RTCREEM"},
      {"TOTAL", "TOTAL"},
      {"NETO", "TOTALPAGAR"},
  };
  static const QHash<QString, const char*> numeros = {
      {"IVA PORC", "IVAPORC"},
      {"IMP BEBIDAS AZUCARADAS", "IMPBA"},
      {"IMP ULTRAPROCESADOS MONTO", "IMPUPM"},
      {"IMP ULTRAPROCESADOS PORC", "IMPUPP"},
      {"RETEFUENTE PORC", "RTFTEPORC"},
      {"RETEIVA PORC", "RTIVAPORC"},
      {"RETEICA PORC", "RTICAPORC"},
      {"RETECREE PORC", "RTCREE"},
  };
  // The early-payment discount is the debit note's; the foot discount has its own columns there.
  static const QHash<QString, const char*> dinero_debito = {
      {"DESCUENTO PIE PORCENTAJE", "DTOP"}, {"DESCUENTO PIE MONTO", "DTOM"}, {"DTO MONTO", "DTOMONTO"}};
  // These maps cannot be merged, since DTOMONTO changes its role: here it feeds "DESCUENTO PIE
  // MONTO", but on a debit note it feeds "DTO MONTO" and the foot discount comes from DTOM.
  static const QHash<QString, const char*> dinero_credito = {{"DESCUENTO PIE PORCENTAJE", "DTOPORC"},
                                                             {"DESCUENTO PIE MONTO", "DTOMONTO"}};
  if (auto t = textos.find(d); t != textos.end()) return cadena(texto(t.value()));
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero(m.value()), true);
  if (auto n = numeros.find(d); n != numeros.end()) return ValorItem::numero(numero(n.value()));
  const auto& propio = clase_.debito ? dinero_debito : dinero_credito;
  if (auto m = propio.find(d); m != propio.end()) return ValorItem::numero(numero(m.value()), true);
  // On a credit note these three names are not matched here and go on to item_comun.
  if (clase_.debito) {
    if (d == "DIAS VENCE") return como_texto(fecha_de("VENCE"));
    if (d == "DTO FECHA") return como_texto(fecha_de("DTOFECHA"));
    if (d == "DTO PORC") return ValorItem::numero(numero("DTOPORC"));
  }
  if (d == "NUMERO BARRAS") return ValorItem::texto("*" + texto("NUMERO") + "*");
  if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + texto("PREFIJO") + texto("NUMERO") + "*");
  if (d == "NIT BARRAS") return ValorItem::texto("*" + texto("NIT") + "*");
  if (d == "FECHA") return como_texto(fecha_de("FECHA"));
  if (d == "FECHA LETRAS") {
    const QDate f = fecha_de("FECHA");
    return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
  }
  // NETO is stored in the column TOTALPAGAR, so the amount in words agrees with the figure that
  // the "NETO" item prints.
  if (d == "TOTAL LETRAS" || d == "NETO LETRAS") {
    const std::optional<kv::Decimal> v = numero(d == "TOTAL LETRAS" ? "TOTAL" : "TOTALPAGAR");
    return v ? ValorItem::texto(fdm->numero_a_letras(*v)) : ValorItem::nada();
  }
  if (d == "CUFE NOTA") return cadena(cude_nota);
  if (d == "CODIGO QR") {
    // With no row there would be no number, date or total to encode, so the symbol is left out.
    if (CImpnota->vacio()) return ValorItem::nada();
    return ValorItem::imagen(en_lienzo_blanco(qr(texto_qr())), {CajaImagen::Forma::Pulgadas, QSizeF(1.5, 1.5)});
  }
  return item_comun(d);
}

// Rows are read again before anything else because the user may have changed the box since
// FormCreate, and the prefix that picks the layout comes from those rows as well.
void ImpresionNotaCartera::imprimir() {
  // The currency the check box shows now.
  abrir_filas();
  // The note's own prefix only: no general layout.
  DatosImpresion d;
  d.encabezado = [this](const QString& dato) { return item(dato); };
  const int tipo = clase_.tipo;
  const qlonglong id = id_documento;
  // Captures copies of the type and id rather than the window, so this callback does not depend on
  // the window's fields. It is handed a book and reads that book's posting lines.
  d.contabilizacion = [tipo, id](const QString& libro) { return leer_contabilizacion(fdm->Ketrova, tipo, id, libro); };
  d.anulado = documento_anulado;
  d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  d.ancho_anulado = kAnchoAnuladoNota;
  Variante v;
  v.numero = FormaNumero::VacioComoCero;
  v.imprimir_ceros = true;
  v.libros = {"C", "N"};
  v.omitir_contabilizacion_sin_lugar = true;
  // The layout goes in as an optional, so a missing one is dealt with inside imprimir_un_pase
  // rather than here. The job title joins titulo, prefix and number, as in "Nota débito No.
  // ND000302" for prefix ND.
  imprimir_un_pase(cargar_formato(fdm->Ketrova, clase_.tipo, texto("PREFIJO")),
                   QString::fromUtf8(clase_.titulo) + texto("PREFIJO") + texto("NUMERO"), std::move(d), v,
                   ImpresoraPase::Predeterminada);
}

// The prints of a customer debit note (type 41, Tfimprimenotadebitocar) and credit note (type 42,
// Tfimprimenotacreditocar) on the layout of the note's type and prefix (never the general one): the header in one walk
// of the layout, then the posting lines of the local book and of the NIIF book with their page breaks, the QR symbol of
// the electronic note, and a cancelled note's "anulado.bmp" 1400 layout units across. A note in foreign currency offers
// "Imprimir nota en moneda extranjera", ticked. The note views open them with F2.
Tfimprimenotadebitocar::Tfimprimenotadebitocar(QWidget* padre) : ImpresionNotaCartera(padre, kDebitoImprimenotacar) {}
// Adds no behaviour of its own: whatever sets a credit note apart comes from the record passed to
// the base class.
Tfimprimenotacreditocar::Tfimprimenotacreditocar(QWidget* padre)
    : ImpresionNotaCartera(padre, kCreditoImprimenotacar) {}
