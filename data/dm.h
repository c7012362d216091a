// The general data module: the one object every window leans on. It owns the connections to the general
// database (users, companies) and to the company database, caches the configuration table, answers access,
// date and printer questions, holds the hand-off fields between windows and is the one place where errors
// are reported to the user.
#pragma once

#include <optional>

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "data/barra_estado.h"
#include "data/dataset.h"
#include "data/decimal.h"
#include "data/fb.h"
#include "data/sesion.h"

class Tfdm : public QObject {
  Q_OBJECT
 public:
  explicit Tfdm(QObject* parent = nullptr);
  ~Tfdm() override;

  // --- connections -----------------------------------------------------------------------------------------
  kv::Attachment Ketrova;     // company database
  kv::Attachment ConGeneral;  // general database
  kv::Attachment ConReplica;  // another company's database, for replication

  // Paths built from the server line of "SERVIDORES.cfg": a local folder opens embedded, "host:/folder" or
  // "host/port:/folder" on a server.
  QString ruta_general(const QString& servidor) const;
  QString ruta_compania(const QString& servidor, const QString& compania) const;
  void conectar_general(const QString& servidor, const QString& usuario, const QString& clave);
  void conectar_compania(const QString& servidor, const QString& compania, const QString& usuario,
                         const QString& clave);
  void ConGeneralAfterConnect();

  // --- datasets --------------------------------------------------------------------------------------------
  kv::ClientDataSet* CConfiguracion;
  kv::ClientDataSet* CBorrar;     // scratch, company database
  kv::ClientDataSet* CBorrarGen;  // scratch, general database
  kv::ClientDataSet* CNomcampos;
  kv::ClientDataSet* CCompania;

  // --- log-in values and hand-offs -------------------------------------------------------------------------
  QString usuario;
  QString nombre_usuario;
  int sucursal = 0;
  QString fecha_trabajo;
  QString modulo;
  bool modo_caja = false;
  QString color_ventana;
  int duracion_busquedas = 0;
  std::array<QString, 15> meses;  // 1..14
  int registros_por_paquete = 1000;
  bool suprimir_aviso_datos = false;
  // mensaje_FE logs instead of asking for a click: a status-bar warning and a line in "ERRORESFE.TXT".
  bool registrar_mensajes_fe = false;
  bool revisar_contabilizacion = false;
  int tipo_doc_contab = 0;
  int id_doc_contab = 0;
  QString tipo_doc, id_doc, item_doc, tipo_doc_destino;
  QString codigo_articulo, codigo_articulo_adic, codigo_articulo_exist, codigo_articulo_lista;
  QString fecha_existencia, bodega_lotes, orden_busqueda_articulos;
  // The lot picked in the lot list (empty after its "Esc:Salir"; its close box leaves it as it was).
  QString lote_elegido;
  // The article's group and VAT rate, handed with codigo_articulo_adic to the article's accounts window.
  QString grupo_articulo, tarifa_iva_articulo;
  // The new-article window: its accounts rule ("PERMITIR CREAR ARTICULOS SIN CUENTAS CONTABLES"), whether the
  // accounts of the article in hand are given, and the reload of the saved article after a satellite window.
  QString permitir_articulo_sin_cuentas;
  bool cuentas_articulo_listas = false;
  bool recargar_nuevo_articulo = false;
  bool articulos_modo_n = false;
  bool ocultar_costos = false;
  QString fecha_inicial, fecha_final;
  bool modo_mantenimiento = false;
  bool modo_seleccion = false;
  QString nit_correo, asunto_correo, adjunto_correo;
  int id_mensaje_correo = 0;
  bool correos_marcados = false;
  // What a list of receivables documents hands back: the picked document, and the batch numbers of several.
  QString nombre_tipo_elegido, prefijo_doc_elegido, numero_doc_elegido, tipo_doc_elegido, documento_elegido;
  int lote_documentos_elegidos = 0;
  int lote_consolidacion = 0;

  // The main window's log-in values (a window-less holder until the main window registers itself).
  ValoresPrincipal& principal() { return *principal_; }
  void set_principal(ValoresPrincipal* p);
  // The installation folder; empty (after the message) when it is not configured.
  QString diraplicacion();
  // Today, replaceable by tests.
  std::function<QDate()> hoy = [] { return QDate::currentDate(); };

  // --- configuration and access ----------------------------------------------------------------------------
  void cargue_configuracion();
  void configuracion(const QString& modulo, const QString& categoria, QString& valor, const QString& propiedad);
  QString configuracion(const QString& modulo, const QString& categoria, const QString& propiedad);
  // The loaded value, or 'defecto' without a word when the installation has no such row.
  QString configuracion_o_defecto(const QString& modulo, const QString& categoria, const QString& propiedad,
                                  const QString& defecto) const;
  // The value as an integer; a missing or non-numeric value is reported and raises a conversion error.
  int configuracion_entera(const QString& modulo, const QString& categoria, const QString& propiedad);
  // A date setting (the withholding dates of CARTERA/SALDOS): empty means the company has no such date; anything
  // else must be a date ("yyyy/mm/dd", or as other desks wrote it), else `valida` is false and nothing is given.
  std::optional<QDate> configuracion_fecha(const QString& modulo, const QString& categoria, const QString& propiedad,
                                           bool& valida);
  bool valide_acceso(const QString& modulo, int opcion);
  bool acceso_editacomproba(const QString& usuario, const QString& modulo, int opcion);
  void valide_fecha(QDate& fecha);
  void valide_fecha(kv::ClientDataSet& ds, const QString& campo);
  void nombre_impresora(const QString& codigo, QString& nombre);

  // --- errors and messages ---------------------------------------------------------------------------------
  void ConfigurarProviders(QObject* owner);
  void ENoManejada(const std::exception& e);
  void ManejarClientError(kv::ClientDataSet& ds, const std::exception& e, kv::AccionError& accion);
  void ManejarError(kv::ClientDataSet* proveedor, kv::ClientDataSet* ds, const std::exception& e);
  void mostrar_advertencia(const QString& texto);
  void mostrar_alerta(const QString& texto);
  // What an action did (the voucher a posting made), in the status bar for "DURACION DE LAS ADVERTENCIAS".
  void mostrar_aviso(const QString& texto);
  void mostrar_mensaje();
  void quitar_mensaje();
  void mensaje_error(const QString& texto);
  // An electronic-invoice message: a message box, or its logging form when registrar_mensajes_fe is set.
  void mensaje_FE(const QString& texto);
  kv::BarraEstado* barra() const { return barra_; }
  // Shows the translated text and the raw message; the program installs its error dialog here.
  std::function<void(const QString& texto, const QString& mensaje)> mostrar_dialogo_error;
  // Runs f and reports any failure through ManejarError; false when it failed.
  bool protegido(const std::function<void()>& f);

  // --- document numbers ------------------------------------------------------------------------------------
  QString complete_numero(const QString& texto);
  QString complete_numero_n(const QString& texto, int n);
  QString complete_cadena(const QString& texto, int n);
  QString complete_cadena_r(const QString& texto, int n);
  QString nombre_tipo(int tipo);
  // Makes sure the document type has its default prefix "0000", active.
  void registre_prefijo(int tipo);
  // Whether a document of the type already has that prefix and number; keeps its key in the type's field.
  bool existe_numero(int tipo, const QString& prefijo, const QString& numero);
  // The number check of document windows: true goes on (the number may have moved to a free one, or the
  // user chose to see the existing document); false means the caller clears the number.
  bool valide_numero(int tipo, const QString& prefijo, const QString& propuesto, QString& numero);
  QString num_documento(int tipo, qlonglong id);
  void numero_documento(int tipo, qlonglong id, QString& prefijo, QString& numero);

  // --- text utilities --------------------------------------------------------------------------------------
  QString numero_a_letras(kv::Decimal monto);
  double Redondear(int d, double x);
  QString Htmlencode(const QString& s);
  QString Htmldecode(const QString& s);
  QString ReemplazarEnterYTab(const QString& s);
  bool ValidarEmail(const QString& direccion, QString& mensaje);
  QString razon_anulacion(int tipo, qlonglong id);
  QString nombre_campo(const QString& campo);
  QString valide_usuario(const QString& codigo);

 private:
  ValoresPrincipal propios_;
  ValoresPrincipal* principal_ = &propios_;
  kv::BarraEstado* barra_;
  QHash<QString, QString> configuracion_;   // module, category, property -> value
  QHash<QString, QString> nombres_campos_;  // field -> caption
};

extern Tfdm* fdm;
