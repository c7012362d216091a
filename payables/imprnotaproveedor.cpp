#include "payables/imprnotaproveedor.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcxp.h"
#include "data/fb.h"
#include "einvoice/envio.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/contabilizacion.h"
#include "printing/documento_soporte.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

using namespace kv::impresion;

namespace {

const ClaseImpresionNotaProveedor kDebitoImprnotaproveedor{
    51,
    "NDPR",
    "NOTAS_DEBITO_PROVEEDOR",
    "NDPR_NRONDE",
    "IMPR_NOTADBPR",
    "Imprimir Cargos a Cuenta",
    "Prepare la impresora y presione Imprimir para generar el cargo en cuenta",
    "Cargo acreedor No. ",
    "Cargos en Cuenta No. ",
    "Cargo",
    " - CARGO POR PAGAR",
    "Adjunto Nota expedida a su nombre.",
    375,
    true};
const ClaseImpresionNotaProveedor kCreditoImprnotaproveedor{
    52,
    "NCPR",
    "NOTAS_CREDITO_PROVEEDOR",
    "NCPR_NRONCE",
    "IMPR_NOTACRPR",
    "Imprimir descuento Cuenta",
    "Prepare la impresora y presione Imprimir para generar el descuento en cuenta",
    "Descuento acreedor No. ",
    "Abono a Cuenta No. ",
    "Descuento",
    " - DESCUENTO CUENTAS POR PAGAR",
    "Adjunto Nota de descuento expedido a su nombre.",
    395,
    false};

QString sin_ceros_imprnotaproveedor(const QString& numero) {
  bool ok = false;
  const qlonglong n = numero.toLongLong(&ok);
  return ok ? QString::number(n) : numero;
}

}  // namespace

ImpresionNotaProveedor::ImpresionNotaProveedor(QWidget* padre, const ClaseImpresionNotaProveedor& clase)
    : VentanaImpresion(padre), clase_(clase) {
  setObjectName(clase.debito ? "fimprnotadbp" : "fimprnotacrp");
  setWindowTitle(QString::fromUtf8(clase.titulo_ventana));
  Cimprime_nota = new kv::ClientDataSet(clase.debito ? "Cimprime_notadebito" : "Cimprime_notacredito", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", QString::fromUtf8(clase.leyenda)),
                fila({boton(BotonGrabar, "BotonGrabar", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(Cancelar, "Cancelar", "Esc:Salir")}),
            }));
  kv::al_pulsar(BotonGrabar, [this] { botongrabarClick(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(Cancelar, [this] { SBSalirClick(); });
  // Alt alone ignored, F4 closes, F2 prints; the e-mail has its button only, Enter prints nothing.
  usar_esquema(Esquema::Corto);
  teclas->quitar(Qt::Key_Return);
  teclas->quitar(Qt::Key_Enter);
  colocar_centrada(clase.ancho, 140, 80, 80);
  tipo_documento = clase.tipo;
  modulo_copias = "CXPAGAR";
  carpeta_pdf = "Cxpagar";
  abierta_sin_correo = true;
}

bool ImpresionNotaProveedor::FormCreate() {
  QString& campo = clase_.debito ? fdmcxp->id_notadb : fdmcxp->id_notacr;
  id_nota = campo;
  id_documento = id_nota.toLongLong();
  fdm->ConfigurarProviders(this);
  previsualizar = configuracion_impresion("CXPAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  const QString c = clase_.columna;
  const auto nota = kv::filas(
      fdm->Ketrova,
      QString("SELECT %1_ANULADO, %2 FROM %3 WHERE %1_ID = ?").arg(c, QString(clase_.codigo), QString(clase_.tabla)),
      {id_documento});
  if (!nota.empty()) nota_anulada = kv::texto_valor(nota[0][0]).trimmed() == "S";
  Cimprime_nota->set_conexion(&fdm->Ketrova);
  abrir_filas();
  campo.clear();
  pin_ = pin_documento_soporte();
  consulta_ = consulta_dian();
  // A note without its code is submitted now (the sender's gate: a debit note when the installation submits on
  // storing, a credit note once the support document it adjusts has its code); a code stored now is printed.
  if (!nota.empty()) {
    const QString codigo = kv::fe::enviar_documento(clase_.debito ? 51 : 52, id_documento);
    if (!codigo.isEmpty() && codigo != kv::texto_valor(nota[0][1]).trimmed()) abrir_filas();
  }
  return true;
}

void ImpresionNotaProveedor::abrir_filas() {
  Cimprime_nota->cerrar();
  Cimprime_nota->set_sql(QString("SELECT * FROM %1(?)").arg(clase_.filas));
  Cimprime_nota->set_parametros({id_documento});
  Cimprime_nota->abrir();
}

QString ImpresionNotaProveedor::texto(const char* columna) const {
  if (Cimprime_nota->vacio()) return {};
  const QVariant v = Cimprime_nota->valor(0, columna);
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

std::optional<kv::Decimal> ImpresionNotaProveedor::numero(const char* columna) const {
  if (Cimprime_nota->vacio()) return std::nullopt;
  return kv::decimal_de(Cimprime_nota->valor(0, columna));
}

kv::Decimal ImpresionNotaProveedor::subtotal() const {
  auto n = [this](const char* c) { return numero(c).value_or(kv::Decimal()); };
  if (!clase_.debito) return n("MONTO") + n("DTOMONTO") - n("ADICIONAL");
  return n("MONTO") - n("ADICIONAL") + n("DTO1M") + n("DTO2M") + n("DTO3M") + n("DTO4M");
}

QString ImpresionNotaProveedor::texto_qr() {
  DocumentoSoporteQr d;
  d.prefijo = texto("PREFIJO");
  d.numero = texto("NUMERO");
  d.fecha = Cimprime_nota->vacio() ? QDate() : Cimprime_nota->valor(0, "FECHA").toDate();
  if (const auto a = registro_auditoria(clase_.tipo, id_documento)) d.hora = a->hora;
  d.valor = numero("MONTO").value_or(kv::Decimal());
  d.retencion = numero("RTFTEMONTO").value_or(kv::Decimal());
  d.total = numero("TOTAL").value_or(kv::Decimal());
  d.nit_proveedor = texto("NIT");
  d.nit_compania = fdm->principal().nit_compania;
  d.cuds = texto("CUDS");
  return texto_qr_soporte(d, pin_, consulta_);
}

ValorItem ImpresionNotaProveedor::item(const QString& d) {
  const auto cadena = &ValorItem::texto_o_nada;
  auto fecha_de = [this](const char* c) {
    return Cimprime_nota->vacio() ? QDate() : Cimprime_nota->valor(0, c).toDate();
  };
  // The items of both notes, then each one's own (the credit note leaves out the debit note's discounts, due date
  // and planilla, and names the support document it adjusts).
  static const QHash<QString, const char*> textos = {
      {"PREFIJO", "PREFIJO"},
      {"NUMERO", "NUMERO"},
      {"FECHA", "FECHA"},
      {"CONCEPTO", "CONCEPTO"},
      {"NIT", "NIT"},
      {"TERC NOMBRE", "NOMBRE"},
      {"TERC DIRECCION", "DIR"},
      {"TERC CIUDAD", "CIU"},
      {"TERC TELEFONO", "TEL"},
      {"TERC CONTACTO", "CONTACTO"},
      {"TERC FAX", "FAX"},
      {"CELULAR", "CEL"},
      {"EMAIL", "EMAIL"},
      {"OBSERVACION", "OBS"},
      {"COD PROVEEDOR", "PROV_COD"},
      {"COD INTERNO", "PROV_CODIGOINT"},
      {"CUDS", "CUDS"},
      {"APLICADO A", "DOCAPLICADO"},
      {"NUMERO PROVEEDOR", "NUMPROV"},
  };
  static const QHash<QString, const char*> textos_debito = {
      {"NUMERO PLANILLA", "NROCTR"}, {"VENCE", "VENCE"},          {"DIAS VENCE", "VENCE"},
      {"DTO FECHA", "DTOFECHA"},     {"CARTERA", "PROV_CARTERA"}, {"ACUMULADO", "ACUMULADO"},
  };
  static const QHash<QString, const char*> textos_credito = {
      {"CARTERA PROV", "PROV_CARTERA"}, {"DOCUMENTO SOPORTE", "DOCSOPORTE"}, {"TIPO NOTA", "TIPONE"}};
  static const QHash<QString, const char*> dinero = {
      {"MONTO", "MONTO"},
      {"IVA MONTO", "IVAMONTO"},
      {"IMP ULTRAPROCESADOS", "IMPUPMONTO"},
      {"IMP BEBIDAS", "IMPBAMONTO"},
      {"DESCUENTO PORC", "DTOPORC"},
      {"DESCUENTO MONTO", "DTOMONTO"},
      {"VALOR ADICIONAL", "ADICIONAL"},
      {"VALOR EXTRA", "EXTRA"},
      {"RETEFUENTE MONTO", "RTFTEMONTO"},
      {"RETEIVA MONTO", "RTIVAMONTO"},
      {"RETEICA MONTO", "RTICAMONTO"},
      {"RETENCION CREE MONTO", "RTCREEM"},
      {"TOTAL", "TOTAL"},
      {"NETO", "TOTALPAGAR"},
  };
  static const QHash<QString, const char*> dinero_debito = {
      {"DESCUENTO 1 PORC", "DTO1P"},  {"DESCUENTO 2 PORC", "DTO2P"},  {"DESCUENTO 3 PORC", "DTO3P"},
      {"DESCUENTO 4 PORC", "DTO4P"},  {"DESCUENTO 1 MONTO", "DTO1M"}, {"DESCUENTO 2 MONTO", "DTO2M"},
      {"DESCUENTO 3 MONTO", "DTO3M"}, {"DESCUENTO 4 MONTO", "DTO4M"}, {"DTO FECHA MONTO", "DTOFMONTO"},
  };
  static const QHash<QString, const char*> dinero_credito = {{"DESCUENTO FECHA PORC", "DTOFPORC"},
                                                             {"DESCUENTO FECHA MONTO", "DTOFMONTO"}};
  static const QHash<QString, const char*> numeros = {
      {"IVA PORC", "IVAPORC"},          {"IMP ULTRAPROCESADOS PORC", "IMPUPPORC"},
      {"RETEFUENTE PORC", "RTFTEPORC"}, {"RETEIVA PORC", "RTIVAPORC"},
      {"RETEICA PORC", "RTICAPORC"},    {"RETENCION CREE PORCENTAJE", "RTCREE"},
  };
  const bool db = clase_.debito;
  if (auto t = textos.find(d); t != textos.end()) return cadena(texto(t.value()));
  const auto& propios = db ? textos_debito : textos_credito;
  if (auto t = propios.find(d); t != propios.end()) return cadena(texto(t.value()));
  if (auto m = dinero.find(d); m != dinero.end()) return ValorItem::numero(numero(m.value()), true);
  const auto& dinero_propio = db ? dinero_debito : dinero_credito;
  if (auto m = dinero_propio.find(d); m != dinero_propio.end()) return ValorItem::numero(numero(m.value()), true);
  if (auto n = numeros.find(d); n != numeros.end()) return ValorItem::numero(numero(n.value()));
  if (d == "SUBTOTAL") return Cimprime_nota->vacio() ? ValorItem::nada() : ValorItem::numero(subtotal(), true);
  if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + texto("PREFIJO") + texto("NUMERO") + "*");
  if (d == "TOTAL LETRAS" || d == "NETO LETRAS") {
    const std::optional<kv::Decimal> v = numero(d == "TOTAL LETRAS" ? "TOTAL" : "TOTALPAGAR");
    return v ? ValorItem::texto(fdm->numero_a_letras(*v)) : ValorItem::nada();
  }
  if (d == "CODIGO QR") {
    if (Cimprime_nota->vacio()) return ValorItem::nada();
    return imagen_qr_documento(texto_qr());
  }
  if (!db) {
    if (d == "TIPO DOC SOPORTE")
      return Cimprime_nota->vacio()
                 ? ValorItem::nada()
                 : ValorItem::texto(Cimprime_nota->valor(0, "TIPODS").toInt() == 21 ? "Factura compra"
                                                                                    : "Cargo Cxpagar");
    return item_comun(d);
  }
  if (d == "NUMERO SIN CEROS") return cadena(sin_ceros_imprnotaproveedor(texto("NUMERO")));
  if (d == "DTO FECHA PORC") return ValorItem::numero(numero("DTOFPORC"));
  if (d == "FECHA LETRAS" || d == "VENCE LETRAS") {
    const QDate f = fecha_de(d == "FECHA LETRAS" ? "FECHA" : "VENCE");
    return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
  }
  if (d == "NUMERO AUTORIZACION") {
    // The numbering authorisation the note was numbered under, as one text built by the database.
    const auto f = kv::filas(fdm->Ketrova,
                             "SELECT A.AUTO_NUMERO || ' de ' || A.AUTO_FECHA || ' del ' || TRIM(A.PREF_PRE) || "
                             "LEFT(ENTERO_DOCUMENTO(A.AUTO_INICIAL), 8) || ' al ' || TRIM(A.PREF_PRE) || "
                             "LEFT(ENTERO_DOCUMENTO(A.AUTO_FINAL), 8) FROM AUTORIZACIONES A "
                             "JOIN NOTAS_DEBITO_PROVEEDOR N ON N.PREF_PRE = A.PREF_PRE AND N.NDPR_AUTO = A.AUTO_NUMERO "
                             "WHERE A.TIDO_COD = 51 AND N.NDPR_ID = ?",
                             {id_documento});
    return f.empty() ? ValorItem::nada() : cadena(kv::texto_valor(f[0][0]).trimmed());
  }
  return item_comun(d);
}

void ImpresionNotaProveedor::imprimir() {
  // A code stored by the creation is the one printed.
  abrir_filas();
  nombre_pdf = kv::net::nombre_seguro(QString::fromUtf8(clase_.archivo) + texto("PREFIJO") + texto("NUMERO"));
  // The note's own prefix only: no general layout, none by item count or currency.
  const std::optional<FormatoImpresion> formato = cargar_formato(fdm->Ketrova, clase_.tipo, texto("PREFIJO"));
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  } else {
    Preparacion p;
    p.codigo_impresora = formato->formato.FORM_IMPRE;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar && !solo_pdf;
    p.aplicar_horizontal = false;
    p.titulo = QString::fromUtf8(clase_.titulo) + texto("PREFIJO") + texto("NUMERO");
    if (solo_pdf) {
      p.solo_pdf = true;
      p.ruta_pdf = ruta_pdf_documento();
    }
    DatosImpresion d;
    // The header is drawn again on every page: its values (the QR symbol, the look-ups) are taken once a run,
    // but for the page's own.
    valores_.clear();
    d.encabezado = [this](const QString& dato) {
      if (dato == "NUMERO PAGINA" || dato == "PAGINAS TOTALES") return item(dato);
      // The company's logo is drawn once a run: the pages the posting lines add have none.
      if (dato == "LOGO COMPANIA" && numero_pagina() > 1) return ValorItem::nada();
      auto i = valores_.find(dato);
      if (i == valores_.end()) i = valores_.emplace(dato, item(dato)).first;
      return i->second;
    };
    const int tipo = clase_.tipo;
    const qlonglong id = id_documento;
    d.contabilizacion = [tipo, id](const QString& libro) {
      return leer_contabilizacion(fdm->Ketrova, tipo, id, libro);
    };
    d.anulado = nota_anulada;
    d.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
    d.titulo_paginas = QString::fromUtf8(clase_.titulo_paginas) + texto("PREFIJO") + texto("NUMERO");
    Variante v;
    v.locale = QLocale();
    v.numero = FormaNumero::VacioComoCero;
    v.imprimir_ceros = true;
    v.un_pase = true;
    v.pase_cierre = false;
    v.libros = {"C", "N"};
    v.omitir_contabilizacion_sin_lugar = true;
    v.contabilizacion_desde_cero_tras_salto = true;
    // The NIIF account's name as the supplier notes' layouts spell it.
    v.nombres_contables = {{"NOMBRE CUENTA NIIF", "NOMBRE CUENTA NIIT"}};
    if (imprimir_formato(*formato, v, std::move(d), p) == ResultadoImpresion::SinImpresora) return;
  }
  fin_de_comando();
}

std::optional<CorreoDocumento> ImpresionNotaProveedor::correo_documento() {
  CorreoDocumento c;
  c.destinatarios = kv::texto_valor(
      kv::valor_unico(fdm->Ketrova, "SELECT TERC_EMAIL FROM TERCEROS WHERE TERC_NIT = ?", {texto("NIT")}));
  c.nombre_cliente = texto("NOMBRE");
  c.clase_destinatario = "El proveedor ";
  c.asunto = QString::fromUtf8(clase_.asunto);
  c.frase = QString::fromUtf8(clase_.frase);
  return c;
}

// The prints of a supplier debit note (type 51, Tfimprnotadbp, the "cargo en cuenta") and credit note (type 52,
// Tfimprnotacrp, the "descuento en cuenta") on the layout of the note's type and prefix only: the header in one walk of
// the layout, then the posting lines of the local book and of the NIIF book with their page breaks (a new page's first
// line at its items' own height), the support document's QR symbol, a cancelled note's "anulado.bmp". "F12:Email" (its
// button only) writes "Cxpagar/Cargo<prefix><number>.PDF" or "Cxpagar/Descuento..." and mails it to the supplier. The
// note views open them with F2.
Tfimprnotadbp::Tfimprnotadbp(QWidget* padre) : ImpresionNotaProveedor(padre, kDebitoImprnotaproveedor) {}
Tfimprnotacrp::Tfimprnotacrp(QWidget* padre) : ImpresionNotaProveedor(padre, kCreditoImprnotaproveedor) {}
