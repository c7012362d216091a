#include "ui/impresion_documento.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"
#include "printing/contabilizacion.h"
#include "printing/textos_formato.h"
#include "ui/construir.h"
#include "ui/ventana.h"

namespace kv::impresion {

namespace {

QString texto_de(const QVariant& v) {
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString("yyyy/MM/dd");
  return kv::texto_valor(v).trimmed();
}

ValorItem texto_o_nada(const QString& t) { return t.isEmpty() ? ValorItem::nada() : ValorItem::texto(t); }

}  // namespace

VentanaDocumento::VentanaDocumento(ClaseDocumento clase, QString& campo_id, QWidget* padre)
    : VentanaImpresion(padre), clase_(std::move(clase)), campo_id_(campo_id) {
  setWindowTitle(clase_.titulo_ventana);
  CEntrada = new kv::ClientDataSet("CEntrada", this);
  using namespace kv::ui;
  construir(this,
            columna({
                etiqueta(Label1, "Label1", clase_.leyenda),
                nuevo(PanelOpciones, "PanelOpciones"),
                fila({boton(SpeedButton1, "SpeedButton1", "F2: Imprimir"),
                      boton(AdvGlowButton1, "AdvGlowButton1", "F12:Email"), boton(SBSalir, "SBSalir", "Esc:Salir")}),
            }));
  kv::al_pulsar(SpeedButton1, [this] { SpeedButton1Click(); });
  kv::al_pulsar(AdvGlowButton1, [this] { AdvGlowButton1Click(); });
  kv::al_pulsar(SBSalir, [this] { SBSalirClick(); });
  // The e-mail is sent only by its button.
  teclas->quitar(Qt::Key_F12);
  if (!clase_.formato_general) teclas->quitar(Qt::Key_F10);
  colocar_centrada(clase_.ancho, clase_.alto, 140, 125);
  tipo_documento = clase_.tipo;
  modulo_copias = clase_.modulo_copias;
}

VentanaDocumento::~VentanaDocumento() = default;

QString VentanaDocumento::texto(const char* columna) const {
  if (CEntrada->vacio()) return {};
  return texto_de(CEntrada->valor(0, columna));
}

bool VentanaDocumento::FormCreate() {
  fdm->ConfigurarProviders(this);
  id_documento = campo_id_.trimmed().toLongLong();
  formato_general = false;
  CEntrada->set_conexion(&fdm->Ketrova);
  leer_filas();
  documento_anulado = kv::texto_valor(kv::valor_unico(fdm->Ketrova,
                                                      "SELECT " + clase_.anulado + " FROM " + clase_.tabla + " WHERE " +
                                                          clase_.clave + " = ?",
                                                      {id_documento}))
                          .trimmed() == "S";
  campo_id_.clear();
  previsualizar = configuracion_impresion(fdm->modulo, "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
  articulo_ = std::make_unique<ItemsArticulo>(fdm->Ketrova, *CEntrada, clase_.lineas, id_documento, faltantes_,
                                              FormaBarras::Simple);
  return true;
}

void VentanaDocumento::leer_filas() {
  CEntrada->set_sql("SELECT * FROM " + clase_.procedimiento + "(?)");
  CEntrada->set_parametros({id_documento});
  CEntrada->abrir();
}

QString VentanaDocumento::prefijo_formato() const { return formato_general ? QStringLiteral("0000") : texto("PREF"); }

ValorItem VentanaDocumento::encabezado(const QString& d) {
  if (!CEntrada->vacio()) {
    const ValorItem v = valor_columna(*CEntrada, 0, clase_.encabezado, d);
    if (v.clase() != ValorItem::Clase::Nada) {
      if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
      return v;
    }
    if (d == "NUMERO COMPLETO BARRAS") return ValorItem::texto("*" + texto("PREF") + texto("NUMERO") + "*");
    if (d == "FECHA LETRAS") {
      const QDate f = CEntrada->valor(0, "FECHA").toDate();
      return f.isValid() ? ValorItem::texto(fecha_letras(f)) : ValorItem::nada();
    }
    for (const auto& [item, columna] : clase_.sumas)
      if (d == item) return ValorItem::numero(CEntrada->suma(columna));
    for (const auto& [item, consulta] : clase_.consultas) {
      if (d != item) continue;
      auto it = consultados_.find(item);
      if (it == consultados_.end()) {
        kv::Transaction t(fdm->Ketrova, true);
        it = consultados_.emplace(item, texto_o_nada(texto_de(kv::valor_unico(t, consulta, {id_documento})))).first;
        t.commit();
      }
      return it->second;
    }
    if (d == "TOTAL MAS IVA")
      return ValorItem::numero(kv::decimal_de(CEntrada->valor(0, "TOTALDOC")) + CEntrada->suma("IVAMONTO"));
    if (d == "PAGINAS TOTALES") return texto_o_nada(texto("PAGTOTAL"));
  }
  return item_comun(d);
}

ValorItem VentanaDocumento::detalle(const QString& d, int fila) {
  if (!clase_.item_con_blanco.isEmpty() && d == clase_.item_con_blanco.trimmed() && !con_blanco_)
    return ValorItem::nada();
  const ValorItem v = valor_columna(*CEntrada, fila, clase_.detalle, d);
  if (v.clase() != ValorItem::Clase::Nada) {
    if (v.clase() == ValorItem::Clase::Texto && v.cadena().trimmed().isEmpty()) return ValorItem::nada();
    return v;
  }
  if (clase_.items_articulo.contains(d)) return articulo_->valor(d, fila);
  const QString articulo = texto_de(CEntrada->valor(fila, "ARTICULO"));
  if (d == "FACTOR CANTIDAD") {
    if (articulo.isEmpty()) return ValorItem::nada();
    return texto_o_nada(texto_de(kv::valor_unico(
        fdm->Ketrova, "SELECT FIRST 1 UNAR_FACCAN FROM UNIDAD_ARTICULO WHERE ARTI_COD = ? AND UNAR_UNIDAD = ?",
        {articulo, texto_de(CEntrada->valor(fila, "UNIDAD"))})));
  }
  if (d == "OBS ITEM" && clase_.lineas.tabla && clase_.observacion_linea)
    return texto_o_nada(texto_de(kv::valor_unico(
        fdm->Ketrova,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
            .arg(clase_.observacion_linea, clase_.lineas.tabla, clase_.lineas.clave, clase_.lineas.item),
        {id_documento, CEntrada->valor(fila, "ITEM")})));
  return ValorItem::nada();
}

void VentanaDocumento::imprimir() {
  const std::optional<FormatoImpresion> formato =
      cargar_formato(fdm->Ketrova, clase_.tipo, prefijo_formato());
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
    if (!clase_.queda_abierta) fin_de_comando();
    return;
  }
  const QString numero = texto("PREF") + texto("NUMERO");
  consultados_.clear();
  con_blanco_ = std::any_of(formato->datos.begin(), formato->datos.end(), [this](const DatoFormato& d) {
    return d.DAFO_DATO_CON_BLANCO && d.DAFO_DATO == clase_.item_con_blanco.trimmed();
  });
  Preparacion p;
  p.codigo_impresora = formato->formato.FORM_IMPRE;
  p.codigo_es_nombre = clase_.impresora_por_nombre;
  // A code of "impresoras.cfg" chooses the printer only when no dialog is offered; a printer's own name always.
  p.previsualizar = !clase_.impresora_por_nombre && previsualizar == "SI";
  p.ofrecer_opciones = previsualizar == "SI" && !solo_pdf;
  p.titulo = clase_.titulo + numero;
  if (solo_pdf) {
    p.solo_pdf = true;
    p.ruta_pdf = ruta_pdf_documento();
  }
  DatosImpresion datos;
  datos.encabezado = [this](const QString& dato) { return encabezado(dato); };
  GrupoDetalle g;
  g.filas = CEntrada->registros();
  g.valor = [this](const QString& dato, int fila) { return detalle(dato, fila); };
  datos.detalle = {std::move(g)};
  const int tipo = clase_.tipo;
  const qlonglong id = id_documento;
  if (clase_.contabilizado)
    datos.contabilizacion = [tipo, id](const QString& libro) {
      return leer_contabilizacion(fdm->Ketrova, tipo, id, libro);
    };
  datos.anulado = documento_anulado;
  datos.ruta_anulado = kv::ruta_instalacion(fdm->diraplicacion(), "anulado.bmp");
  if (!clase_.titulo_paginas.isEmpty()) datos.titulo_paginas = clase_.titulo_paginas + numero;
  Variante v;
  v.texto = FormaTexto::Simple;
  v.numero = clase_.omite_ceros ? FormaNumero::VacioYCeroOmitidos : FormaNumero::VacioOmitido;
  if (clase_.contabilizado) v.libros = {"C", "N"};
  // The layout's repeating lines, boxes and texts are drawn on every detail line; a new page has no "PASAN".
  v.repetir_lineas = clase_.lineas_por_fila;
  v.locale = QLocale();
  faltantes_.clear();
  const ResultadoImpresion r = imprimir_formato(*formato, v, std::move(datos), p);
  if (!faltantes_.isEmpty()) fdm->mostrar_advertencia(faltantes_.join("; "));
  if (r == ResultadoImpresion::SinImpresora) return;  // the base closed the window
  if (r == ResultadoImpresion::Impreso) despues_de_imprimir();
  if (!clase_.queda_abierta) fin_de_comando();
}

}  // namespace kv::impresion
