/*
 * Prints one document from a dialog window, or writes it to a PDF and mails it. A key reaches the
 * subclass's imprimir(), whose layout run goes through imprimir_tramos: the print system is
 * prepared, a MotorFormato draws each printout, and the outcome stays in ultimo_resultado_. The
 * mail paths call that same imprimir() through generar_pdf(), with solo_pdf on, and read
 * ultimo_resultado_ to learn whether a file came out. Meanwhile en_correo_ tells fin_de_comando()
 * not to close the window. Settings, user and database come from the shared fdm, so the document's
 * fields and scheme have to be set before the first print.
 */
#include "printing/ventana_impresion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <cmath>

#include "data/cuenta_correo.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/fb.h"
#include "data/unidad_trabajo.h"
#include "net/correo.h"
#include "net/error_red.h"
#include "net/nombres_seguros.h"
#include "platform/dialogos.h"
#include "platform/instalacion.h"
#include "platform/programa.h"

namespace kv::impresion {

// Without fdm the default is the answer, so callers need no check of their own before reading a
// setting.
QString configuracion_impresion(const QString& modulo, const QString& categoria, const QString& propiedad,
                                const QString& defecto) {
  return fdm ? fdm->configuracion_o_defecto(modulo, categoria, propiedad, defecto) : defecto;
}

namespace {

// The maker's address in the footer of every message, unless the installation's settings give another.
const QString kPaginaFabricante = QStringLiteral("https://www.ketrova.co");

const QString kSinCuentaCorreo = QStringLiteral("Debe configurar una cuenta de correo para el usuario.");

}  // namespace

void cuente_copia(kv::Attachment& att, int tipo, qlonglong id) {
  // Another desk printing the same document holds the counter's row for a moment: the count is sent again in its
  // turn, and the whole store tried again once per desk.
  const kv::PoliticaReintento politica{.intentos = kv::kIntentosEquipos,
                                       .ocupado =
                                           "La copia se imprimió, pero otro equipo tiene ocupado el conteo de "
                                           "copias de este documento: esta copia no quedó contada."};
  kv::UnidadTrabajo(att, politica).ejecutar([&](kv::UnidadTrabajo& u) {
    u.en_su_turno("copia", [&] { kv::ejecutar(u.t(), "EXECUTE PROCEDURE INCREMENTE_NROCOPIA(?, ?)", {tipo, id}); });
  });
}

// AUDI_ID in descending order puts the newest insert row first, and FIRST 1 keeps that one alone.
// The result is empty when the document has no such row, which item_comun turns into blank items.
std::optional<RegistroAuditoria> registro_auditoria(int tipo, qlonglong id) {
  auto f = kv::filas(fdm->Ketrova,
                     "SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA "
                     "WHERE TIDO_COD = ? AND AUDI_OPER = 'I' AND AUDI_IDDOC = ? ORDER BY AUDI_ID DESC",
                     {tipo, id});
  if (f.empty()) return std::nullopt;
  return RegistroAuditoria{f[0][0].toDate(), f[0][1].toTime(), kv::texto_valor(f[0][2]).trimmed()};
}

QString cuerpo_correo(const QString& frase) {
  QString pagina = kv::ajuste_instalacion(QStringLiteral("PaginaWeb"));
  if (pagina.isEmpty()) pagina = kPaginaFabricante;
  // Joined by line breaks this gives five lines: the sentence, two empty ones, the rule, and the
  // footer ending in the page address.
  return QStringList{frase, QString(), QString(), QStringLiteral("________________________"),
                     QStringLiteral("Mensaje enviado automáticamente por la aplicación administrativa y contable "
                                    "Ketrova(R). ") +
                         pagina}
      .join(u'\n');
}

VentanaImpresion::VentanaImpresion(QWidget* padre) : QDialog(padre) {
  teclas = new kv::TablaTeclas(this, ModificadoresTeclas::Cualquiera);
  // Key jobs run inside this wrapper. With fdm present an exception thrown by the job reaches
  // protegido; without it the job runs bare and the exception goes on to the caller.
  teclas->ejecutor = [](const std::function<void()>& f) {
    // Every job a key prints is one print run.
    CorridaImpresion corrida;
    if (fdm)
      fdm->protegido(f);
    else
      f();
  };
  teclas->agregar(Qt::Key_F2, [this] { imprimir(); });
  // Qt tells the main Enter key (Key_Return) from the keypad's (Key_Enter), so each needs its own
  // entry.
  teclas->agregar(Qt::Key_Return, [this] { imprimir(); });
  teclas->agregar(Qt::Key_Enter, [this] { imprimir(); });
  teclas->agregar(Qt::Key_F10, [this] {
    // Set before printing, because imprimir() takes no arguments and can learn the choice of
    // layout from this field alone. Nothing here sets it back.
    formato_general = true;
    imprimir();
  });
  teclas->agregar(Qt::Key_F12, [this] { AdvGlowButton1Click(); });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
}

VentanaImpresion::~VentanaImpresion() = default;

void VentanaImpresion::SBSalirClick() { close(); }

// Stores the size and margins but moves nothing: the position depends on the final size, which
// showEvent works out once the layout knows its texts.
void VentanaImpresion::colocar_centrada(int ancho, int alto, int a, int b) {
  // The least size: when the window shows, it grows to what its texts need to be read whole.
  setProperty("kv_tamano", QSize(ancho, alto));
  setFixedSize(ancho, alto);
  // A value of zero or more is also the switch for centring in showEvent; the initial -1 leaves
  // the placement to Qt.
  margen_alto_ = a;
  margen_ancho_ = b;
}

void VentanaImpresion::showEvent(QShowEvent* e) {
  // What the creation left visible decides the room the texts need.
  if (const QSize t = property("kv_tamano").toSize(); t.isValid() && layout())
    setFixedSize(t.expandedTo(layout()->totalSizeHint()));
  // Has to come after the resize above, since height() and width() enter the sums below.
  if (margen_alto_ >= 0) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* area = w->isVisible() ? w->findChild<QMdiArea*>() : nullptr;
      if (!area) continue;
      // Halves round up: an area 700 high, a window 200 high and a margin of 33 give 467 / 2.0 =
      // 233.5, so the top is 234. Dividing by 2.0 keeps the fraction that ceil needs.
      const int arriba = int(std::ceil((area->height() - height() - margen_alto_) / 2.0));
      const int izquierda = int(std::ceil((area->width() - width() - margen_ancho_) / 2.0));
      // A window larger than the area gives a negative offset; the floor of 0 keeps its top left
      // corner at the area's corner. The offsets are relative to the area, hence the change to
      // screen coordinates.
      move(area->mapToGlobal(QPoint(std::max(0, izquierda), std::max(0, arriba))));
      break;
    }
  }
  QDialog::showEvent(e);
}

// Reads the engine now held in motor_. It stays there after a run until the next one begins;
// before the first run the answer is page 1 with no lines.
int VentanaImpresion::numero_pagina() const { return motor_ ? motor_->numero_pagina : 1; }
int VentanaImpresion::lineas_pagina() const { return motor_ ? motor_->lineas_pagina : 0; }

QString texto_advertencias(const FormatoImpresion& formato, const QStringList& advertencias) {
  if (advertencias.isEmpty()) return {};
  // The last two values go in with one arg() call, so a percent sign inside the prefix is not
  // taken for the place of the warnings.
  return QStringLiteral("El formato de impresión %1 %2 tiene valores que no se imprimieron como indica: %3.")
      .arg(formato.formato.TIDO_COD)
      .arg(formato.formato.PREF_PRE, advertencias.join(QStringLiteral("; ")));
}

void VentanaImpresion::imprimir_un_pase(const std::optional<FormatoImpresion>& formato, const QString& titulo,
                                        DatosImpresion datos, Variante variante, ImpresoraPase impresora) {
  if (!formato) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), kSinFormato);
  } else {
    Preparacion p;
    p.previsualizar = previsualizar == "SI";
    p.ofrecer_opciones = p.previsualizar;
    p.aplicar_horizontal = false;
    // The layout's printer is handed over for DelFormato, and for DelFormatoSinVista when there is
    // no preview. In the remaining cases codigo_impresora keeps the value Preparacion starts with.
    if (impresora == ImpresoraPase::DelFormato || (impresora == ImpresoraPase::DelFormatoSinVista && !p.previsualizar))
      p.codigo_impresora = formato->formato.FORM_IMPRE;
    p.titulo = titulo;
    // The caller's Variante arrives by value, so these three settings change this print and not
    // the caller's copy.
    variante.locale = QLocale();
    variante.un_pase = true;
    variante.pase_cierre = false;
    // imprimir_tramos has already closed the window in this case. A cancelled or failed run, like
    // a missing layout, goes on to the close below.
    if (imprimir_formato(*formato, variante, std::move(datos), p) == ResultadoImpresion::SinImpresora) return;
  }
  close();
}

// A single printout is a list of one, so both entry points share the same preparation, error
// handling and copy count.
ResultadoImpresion VentanaImpresion::imprimir_formato(const FormatoImpresion& formato, const Variante& variante,
                                                      DatosImpresion datos, const Preparacion& preparacion) {
  std::vector<DatosImpresion> tramos;
  tramos.push_back(std::move(datos));
  return imprimir_tramos(formato, variante, std::move(tramos), preparacion);
}

ResultadoImpresion VentanaImpresion::imprimir_tramos(const FormatoImpresion& formato, const Variante& variante,
                                                     std::vector<DatosImpresion> tramos, const Preparacion& preparacion,
                                                     bool paginas_seguidas) {
  // Clears what the previous run left, so that page items and warnings cannot come from an earlier
  // engine if this run stops before drawing.
  paginas_ = 0;
  paginas_totales_ = 0;
  motor_.reset();
  if (!preparar(RvSystem1, formato.formato, preparacion, this)) {
    close();
    // Leaves before ultimo_resultado_ is written. generar_pdf() empties it beforehand, so it reads
    // this exit as no file.
    return ResultadoImpresion::SinImpresora;
  }
  ResultadoImpresion r = ResultadoImpresion::Impreso;
  try {
    // Draws the whole job into the destination that ejecutar supplies. The page counter is local,
    // so each call numbers the printouts from 1 again, and the data stays in tramos because
    // counting pages needs it for two engines.
    auto dibujar = [&](Instantanea& destino) {
      int siguiente = 1;
      for (size_t i = 0; i < tramos.size(); ++i) {
        DatosImpresion& datos = tramos[i];
        if (paginas_seguidas) datos.primera_pagina = siguiente;
        if (contar_paginas) {
          // The same run drawn once in memory: the pages it takes, posting and crossing lines included.
          Instantanea ensayo;
          // The rehearsal needs the real page size, or its page breaks and total would differ from
          // the printout's.
          ensayo.tamano = destino.tamano;
          // Stored in motor_ before drawing starts, so numero_pagina() answers from the engine at
          // work, in the rehearsal as in the real pass. The total is replaced for each printout:
          // two printouts of 3 and 2 pages show 3 and then 2, not 5.
          motor_ = std::make_unique<MotorFormato>(formato, variante, datos);
          motor_->imprimir(ensayo);
          paginas_totales_ = ensayo.paginas();
        }
        if (i > 0) destino.nueva_pagina();
        motor_ = std::make_unique<MotorFormato>(formato, variante, datos);
        motor_->imprimir(destino);
        // A first printout that ends on page 3 makes this 4, the second one's first page when
        // paginas_seguidas is on. Otherwise the number is not used.
        siguiente = motor_->numero_pagina + 1;
      }
    };
    // ejecutar reports the page count through paginas_, and its false is taken as a cancelled
    // dialog, not as an error.
    if (!RvSystem1.ejecutar(dibujar, this, &paginas_)) r = ResultadoImpresion::Cancelado;
  } catch (const ErrorFormato& e) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Error, kv::nombre_programa(), e.mensaje());
    r = ResultadoImpresion::Fallo;
  } catch (const kv::Abortar&) {
    r = ResultadoImpresion::Fallo;
  } catch (const std::exception& e) {
    // database and output errors go through the central error handling
    if (fdm)
      fdm->ManejarError(nullptr, nullptr, e);
    else
      kv::dialogos().mensaje(this, kv::TipoMensaje::Error, kv::nombre_programa(), QString::fromStdString(e.what()));
    r = ResultadoImpresion::Fallo;
  }
  // A print that went straight to a printer, with no options dialog to show it, says where it went.
  if (r == ResultadoImpresion::Impreso && fdm && !preparacion.solo_pdf && RvSystem1.destino == Destino::Impresora &&
      !(RvSystem1.permitir_opciones && RvSystem1.permite(kOpcionConfigurar)))
    fdm->mostrar_aviso(QStringLiteral("%1 se imprimió en %2.")
                           .arg(preparacion.titulo.isEmpty() ? QStringLiteral("El documento") : preparacion.titulo,
                                RvSystem1.cola_efectiva().isEmpty() ? QStringLiteral("la impresora predeterminada")
                                                                    : "la impresora " + RvSystem1.cola_efectiva()));
  // Reached after a failure too, so warnings gathered before the error are still told. motor_ is
  // null when the run ended before any engine was built.
  if (motor_) {
    const QString aviso = texto_advertencias(formato, motor_->advertencias());
    if (!aviso.isEmpty() && fdm) fdm->mostrar_advertencia(aviso);
  }
  // RvSystem1 lives as long as the window, so a PDF run has to hand the destination back before
  // the next print on paper.
  if (preparacion.solo_pdf) RvSystem1.volver_a_impresora();
  // imprimir() returns nothing, so this field is how generar_pdf() learns the outcome of the run
  // it started.
  ultimo_resultado_ = r;
  // A copy is counted only when it was printed (or written): a cancelled dialog prints nothing.
  if (r == ResultadoImpresion::Impreso && fdm && !modulo_copias.isEmpty() && tipo_documento != 0 && id_documento != 0 &&
      configuracion_impresion(modulo_copias, "DOCUMENTOS",
                              "LLEVAR CONTROL DEL NUMERO DE VECES QUE SE IMPRIME UN DOCUMENTO.", "NO") == "SI")
    cuente_copia(fdm->Ketrova, tipo_documento, id_documento);
  return r;
}

// Needs fdm; item_comun checks it before calling. A window without a document gets an empty name
// and no query is made.
QString VentanaImpresion::nombre_copia() const {
  if (tipo_documento == 0 || id_documento == 0) return {};
  // Read on every page: a read-only transaction commits without writing to the database file.
  kv::Transaction t(fdm->Ketrova, true);
  auto f = kv::filas(t, "SELECT NOMBRE FROM NRO_COPIA(?, ?)", {tipo_documento, id_documento});
  t.commit();
  return f.empty() ? QString() : kv::texto_valor(f[0][0]).trimmed();
}

const QHash<QString, QString>& VentanaImpresion::sucursal() {
  if (!sucursal_) {
    // Created before the rows are read, so a branch without a row leaves an empty map that is not
    // asked for again. item_comun takes the empty map as the sign to print the company's own data.
    sucursal_.emplace();
    auto f =
        kv::filas(fdm->Ketrova, "SELECT SUCU_NOMBRE, SUCU_DIRECCION, SUCU_TELEFONOS FROM SUCURSALES WHERE SUCU_ID = ?",
                  {fdm->sucursal});
    if (!f.empty()) {
      sucursal_->insert("NOMBRE COMPANIA", kv::texto_valor(f[0][0]));
      sucursal_->insert("DIR COMPANIA", kv::texto_valor(f[0][1]));
      sucursal_->insert("TELS COMPANIA", kv::texto_valor(f[0][2]));
    }
  }
  return *sucursal_;
}

ValorItem VentanaImpresion::item_comun(const QString& d) {
  if (!fdm) return ValorItem::nada();
  const ValoresPrincipal& p = fdm->principal();
  const auto texto = &ValorItem::texto_o_nada;
  if (d == "NOMBRE COMPANIA" || d == "DIR COMPANIA" || d == "TELS COMPANIA") {
    // The choice is made for the whole branch, not per field: a branch with a row but no telephone
    // shows that blank, not the company's number.
    if (fdm->sucursal != 0 && !sucursal().isEmpty()) return texto(sucursal().value(d));
    if (d == "NOMBRE COMPANIA") return texto(p.nombre_compania);
    if (d == "DIR COMPANIA") return texto(p.direccion_compania);
    return texto(p.telefonos_compania);
  }
  if (d == "NIT COMPANIA") return texto(p.nit_compania);
  if (d == "ENCABEZA COMPANIA") return texto(p.encabezado_compania);
  if (d == "LOGO COMPANIA") return p.logo_compania.isNull() ? ValorItem::nada() : ValorItem::imagen(p.logo_compania);
  if (d == "NOMBRE USUARIO") return texto(fdm->nombre_usuario);
  if (d == "CODIGO USUARIO") return texto(fdm->usuario);
  if (d == "NUMERO PAGINA") return ValorItem::texto(QString::number(numero_pagina()));
  // The total exists only when contar_paginas had the run rehearsed, so a count of 0 shows nothing
  // rather than a zero.
  if (d == "PAGINAS TOTALES")
    return paginas_totales_ > 0 ? ValorItem::texto(QString::number(paginas_totales_)) : ValorItem::nada();
  // The items below belong to a stored document, so without its type and id they are blank and the
  // database is not asked.
  if (tipo_documento == 0 || id_documento == 0) return ValorItem::nada();
  if (d == "NOMBRE COPIA") return texto(nombre_copia());
  if (d == "FECHA REGISTRO" || d == "HORA REGISTRO" || d == "USUARIO REGISTRO") {
    // Two levels of optional: the outer one says whether AUDITORIA was asked, the inner one
    // whether it had a row. A document without a row is thus looked up once, and the answer serves
    // for the window's life.
    if (!auditoria_) auditoria_ = registro_auditoria(tipo_documento, id_documento);
    if (!*auditoria_) return ValorItem::nada();
    const RegistroAuditoria& a = **auditoria_;
    if (d == "FECHA REGISTRO") return a.fecha.isValid() ? texto(a.fecha.toString("yyyy/MM/dd")) : ValorItem::nada();
    if (d == "HORA REGISTRO") return a.hora.isValid() ? texto(a.hora.toString("HH:mm:ss")) : ValorItem::nada();
    return texto(a.usuario);
  }
  return ValorItem::nada();
}

// Call it at the end of a print command. In the full scheme a PDF run, a mail command or the
// waiting setting keeps the window open; in the others an empty modulo_espera skips the setting,
// and the window closes unless a mail command is under way.
void VentanaImpresion::fin_de_comando() {
  if (esquema_ == Esquema::Completo) {
    if (solo_pdf || en_correo_ ||
        configuracion_impresion("FACTURACION", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS",
                                "NO") == "SI")
      return;
    close();
    return;
  }
  if (fdm && !modulo_espera.isEmpty() &&
      configuracion_impresion(modulo_espera, "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "NO") ==
          "SI")
    return;
  if (!en_correo_) close();
}

QString VentanaImpresion::generar_pdf() {
  // The destructor turns solo_pdf off on every way out, an exception from imprimir() included;
  // otherwise the next print on paper would become a file.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{solo_pdf};
  solo_pdf = true;
  // A print that returns before any run leaves this empty, and an empty optional differs from
  // Impreso, so an old result cannot pass for a new one.
  ultimo_resultado_.reset();
  imprimir();
  // The print may name its file itself.
  const QString ruta = ruta_pdf_documento();
  // Both tests are needed: the file may remain from an earlier print although this run failed, and
  // a run may end well without having written this path.
  if (ultimo_resultado_ != ResultadoImpresion::Impreso || !QFile::exists(ruta)) return {};
  return ruta;
}

QString VentanaImpresion::ruta_pdf_documento() const {
  const QString dir = fdm->diraplicacion();
  if (carpeta_pdf.isEmpty()) return ruta_pdf(dir, nombre_pdf);
  const QString carpeta = kv::net::ruta_en_instalacion(dir, carpeta_pdf);
  // An empty answer means the configured folder gave no usable path; the PDF then goes to the
  // installation folder itself.
  if (carpeta.isEmpty()) return ruta_pdf(dir, nombre_pdf);
  // Creates the missing parent folders as well, and does nothing harmful when the folder exists.
  // Asking for the path therefore touches the disk.
  QDir().mkpath(carpeta);
  return ruta_pdf(carpeta, nombre_pdf);
}

void VentanaImpresion::AdvGlowButton1Click() {
  // Asked before any flag is set: a window that sends no mail leaves the key without effect.
  const std::optional<CorreoDocumento> documento = correo_documento();
  if (!documento) return;
  struct Fin {
    VentanaImpresion* v;
    ~Fin() {
      v->solo_pdf = false;
      v->en_correo_ = false;
    }
  } fin{this};
  en_correo_ = true;
  solo_pdf = true;
  correo_impreso_ = false;
  enviar_correo(*documento);
  // Cleared by hand although the guard does it too: the guard acts when the function ends, after
  // fin_de_comando(), which would still see en_correo_ and leave the window open. The guard serves
  // the exceptions.
  en_correo_ = false;
  solo_pdf = false;
  // The full scheme stays open after every e-mail.
  if (esquema_ != Esquema::Completo && (correo_impreso_ || !abierta_sin_correo)) fin_de_comando();
}

std::optional<kv::CuentaCorreoUsuario> VentanaImpresion::cuenta_lista() {
  const ValoresPrincipal& p = fdm->principal();
  // The log-in name goes first, and the plain user name stands in when it is empty. The log-in
  // password goes along because the stored mail password is tied to it, as the warning below tells
  // the user.
  const QString usuario = p.usuario_acceso.isEmpty() ? fdm->usuario : p.usuario_acceso;
  kv::CuentaCorreoUsuario cuenta = kv::cuenta_correo_usuario(fdm->Ketrova, usuario, p.clave_usuario);
  if (cuenta.completa()) return cuenta;
  // This warning comes in addition to the message below, which is shown for every incomplete
  // account.
  if (cuenta.clave_ilegible)
    fdm->mostrar_advertencia(
        QStringLiteral("La contraseña de correo del usuario se guardó con otra clave de acceso; "
                       "regístrela de nuevo."));
  // The password is never shown.
  QString texto = kSinCuentaCorreo;
  if (detalle_cuenta_correo) texto += " mail:" + cuenta.correo + " Host:" + cuenta.servidor + " User:" + cuenta.usuario;
  kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(), texto);
  return std::nullopt;
}

bool VentanaImpresion::despachar(const kv::CuentaCorreoUsuario& cuenta, const QStringList& para,
                                 const QStringList& copia, const QString& asunto, const QString& cuerpo,
                                 const QStringList& archivos) {
  // The port is one setting for the whole installation, while server, user, password and sender
  // belong to the user's account.
  const int puerto = fdm->configuracion_entera("GENERAL", "GENERAL", "PUERTO TCP PARA ENVIO DE CORREO ELECTRONICO");
  kv::net::MensajeCorreo m;
  m.para = para;
  m.copia = copia;
  // The company name is joined without a separator, so the subject passed in has to bring its own,
  // such as a leading dash.
  m.asunto = fdm->configuracion("GENERAL", "GENERAL", "NOMBRE COMPANIA") + asunto;
  m.cuerpo = cuerpo;
  for (const QString& archivo : archivos) m.adjuntos.push_back({.ruta = archivo});
  kv::net::Correo correo({.servidor = cuenta.servidor,
                          .puerto = puerto,
                          .usuario = cuenta.usuario,
                          .clave = cuenta.clave,
                          .remitente = cuenta.correo},
                         {.directorio = fdm->diraplicacion()});
  try {
    correo.enviar(m);
  } catch (const kv::net::ErrorRed& e) {
    // Network errors end here as a message and false. Other exceptions pass through to the key's
    // wrapper or to whoever called.
    kv::dialogos().mensaje(this, kv::TipoMensaje::Error, kv::nombre_programa(), "ERROR: " + e.mensaje());
    return false;
  }
  return true;
}

// Account and address are checked before printing, so a mail that cannot be sent makes no file and
// counts no copy.
void VentanaImpresion::enviar_correo(const CorreoDocumento& documento) {
  const std::optional<kv::CuentaCorreoUsuario> cuenta = cuenta_lista();
  if (!cuenta) return;
  const QStringList para = kv::net::direcciones(documento.destinatarios);
  if (para.isEmpty()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           documento.clase_destinatario + documento.nombre_cliente.trimmed() +
                               " no tiene una dirección de correo electrónico registrada.");
    return;
  }
  // Set before the print, not after it: from here on the command ends as a print command does,
  // even if the PDF or the sending fails.
  correo_impreso_ = true;
  const QString pdf = generar_pdf();
  if (pdf.isEmpty()) return;
  QStringList archivos{pdf};
  if (documento.adjuntos)
    for (const QString& a : documento.adjuntos())
      if (QFile::exists(a)) archivos << a;

  // An address set by the window wins even when it is empty, which means no copy; the setting
  // applies when none was given.
  const QString copia = documento.copia.value_or(configuracion_impresion(
      "FACTURACION", "GENERAL", "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS"));
  QStringList cc;
  // Text without an @ is taken as no copy. With copia_distinta the copy is compared with each
  // recipient regardless of case, so the customer does not get the message twice.
  if (copia.contains(u'@') && !(documento.copia_distinta && para.contains(copia.trimmed(), Qt::CaseInsensitive)))
    cc = kv::net::direcciones(copia);
  const QString cuerpo = documento.cuerpo.isEmpty() ? cuerpo_correo(documento.frase) : documento.cuerpo;
  if (!despachar(*cuenta, para, cc, documento.asunto, cuerpo, archivos)) return;
  kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                         "Se envió el documento por correo a " + para.join(", ") + ".");
}

void VentanaImpresion::aviso_automatico(const AvisoDocumento& aviso) {
  if (!fdm || configuracion_impresion("FACTURACION", "DOCUMENTOS",
                                      "NOTIFICAR REGISTRO DE DOCUMENTOS DE VENTA VIA CORREO ELECTRONICO") != "SI")
    return;
  if (kv::valor_unico(fdm->Ketrova, "SELECT COUNT(*) FROM PUNTO_VENTA WHERE TERC_NIT = ?", {aviso.nit}).toInt() > 0)
    return;
  struct Fin {
    VentanaImpresion* v;
    ~Fin() {
      v->solo_pdf = false;
      v->en_correo_ = false;
    }
  } fin{this};
  // Keeps the window open if the print below calls fin_de_comando(). No closing follows the notice
  // either, so the user can still print on paper.
  en_correo_ = true;
  const std::optional<kv::CuentaCorreoUsuario> cuenta = cuenta_lista();
  if (!cuenta) return;
  const QStringList para = kv::net::direcciones(aviso.destinatario);
  if (para.isEmpty()) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Informacion, kv::nombre_programa(),
                           "Debe configurar una cuenta de correo para notificar al cliente (pestaña de "
                           "instrucciones al editar el cliente).");
    return;
  }
  const QString pdf = generar_pdf();
  if (pdf.isEmpty()) return;
  const QString copia = configuracion_impresion("FACTURACION", "GENERAL",
                                                "DIRECCION DE CORREO ELECTRONICO PARA COPIAS DE ENVIO DE DOCUMENTOS");
  QStringList cc;
  if (copia.contains(u'@') && !(aviso.copia_distinta && para.contains(copia.trimmed(), Qt::CaseInsensitive)))
    cc = kv::net::direcciones(copia);
  despachar(*cuenta, para, cc, aviso.asunto, cuerpo_correo(aviso.frase), {pdf});
}

// Keys are taken out of the table and not put back, so choose the scheme once: going from Corto to
// Propio does not bring F10 or F12 back.
void VentanaImpresion::usar_esquema(Esquema e) {
  esquema_ = e;
  if (e == Esquema::Corto) {
    teclas->regla = ModificadoresTeclas::SinAltSolo;
    teclas->quitar(Qt::Key_F10);
    teclas->quitar(Qt::Key_F12);
    teclas->agregar(Qt::Key_F4, [this] { SBSalirClick(); });
  } else if (e == Esquema::Completo) {
    // The e-mail and messaging buttons have no key in this scheme.
    teclas->quitar(Qt::Key_F12);
  }
}

// The row carries operation 'I' like the one registro_auditoria() reads; marca_impresion, used as
// its type, keeps the two apart. A code of 45 characters is stored as its first 40.
void VentanaImpresion::escribir_marca(const QString& codigo) {
  if (marca_impresion == 0 || id_documento == 0) return;
  kv::ejecutar(fdm->Ketrova, "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) VALUES (?, ?, 'I', ?)",
               {marca_impresion, id_documento, codigo.left(40)});
}

}  // namespace kv::impresion
