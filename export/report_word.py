"""Turns the report page into a Word 97 document through LibreOffice's automation interface.

Run by Vermilo as: python3 report_word.py OFFICE PROFILE_URL PIPE PAGE TARGET CREDIT

The page is read as HTML whatever its name says. The pictures it links are put into the
document itself, so that the document still shows them when it travels without its folder.
Every page style in use gets a centred footer: the credit, a line break, then
"Strona <page> z <pages>" with fields the word processor keeps up to date.

On failure the office's own words go to standard error and the exit code names the step that
failed, so that Vermilo can say it in Polish: 2 wrong arguments, 3 the office not reached,
4 the page not read, 5 a picture not read, 6 the footer, 7 the document not stored.
"""

import os
import subprocess
import sys
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException
from com.sun.star.lang import DisposedException
from com.sun.star.text.ControlCharacter import LINE_BREAK

EXIT_CODES = {"connect": 3, "load": 4, "pictures": 5, "footer": 6, "store": 7}

ARABIC = 4  # com.sun.star.style.NumberingType.ARABIC
CENTER = uno.Enum("com.sun.star.style.ParagraphAdjust", "CENTER")
LEFT = uno.Enum("com.sun.star.style.ParagraphAdjust", "LEFT")
CURRENT_PAGE = uno.Enum("com.sun.star.text.PageNumberType", "CURRENT")


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe, office, wait=90.0):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    url = "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe
    deadline = time.monotonic() + wait
    while True:
        try:
            return resolver.resolve(url)
        except NoConnectException:
            if office.poll() is not None:
                raise RuntimeError("LibreOffice ended before it could be reached")
            if time.monotonic() > deadline:
                raise RuntimeError("LibreOffice could not be reached")
            time.sleep(0.2)


def embed_pictures(ctx, doc):
    provider = ctx.ServiceManager.createInstanceWithContext(
        "com.sun.star.graphic.GraphicProvider", ctx)
    pictures = doc.getGraphicObjects()
    for name in pictures.getElementNames():
        picture = pictures.getByName(name)
        graphic = picture.Graphic
        origin = graphic.OriginURL if graphic is not None else ""
        if not origin:
            continue
        loaded = provider.queryGraphic((prop("URL", origin),))
        if loaded is None:
            raise RuntimeError("cannot read the picture " + origin)
        picture.Graphic = loaded


def add_footer(doc, credit):
    styles = doc.StyleFamilies.getByName("PageStyles")
    names = [n for n in styles.ElementNames if styles.getByName(n).isInUse()]
    if not names:
        names = [doc.Text.createTextCursor().PageStyleName]
    for name in names:
        style = styles.getByName(name)
        style.FooterIsOn = True
        text = style.FooterText
        text.setString("")
        cursor = text.createTextCursor()
        text.insertString(cursor, credit, False)
        text.insertControlCharacter(cursor, LINE_BREAK, False)
        text.insertString(cursor, "Strona ", False)
        number = doc.createInstance("com.sun.star.text.TextField.PageNumber")
        number.NumberingType = ARABIC
        number.SubType = CURRENT_PAGE
        text.insertTextContent(cursor, number, False)
        text.insertString(cursor, " z ", False)
        count = doc.createInstance("com.sun.star.text.TextField.PageCount")
        count.NumberingType = ARABIC
        text.insertTextContent(cursor, count, False)
        whole = text.createTextCursor()
        whole.gotoStart(False)
        whole.gotoEnd(True)
        whole.CharFontName = "Times New Roman"
        whole.CharHeight = 8
        whole.CharWeight = 100.0  # normal
        whole.ParaAdjust = LEFT
        whole.ParaAdjust = CENTER


def convert(ctx, page, target, credit, step):
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    try:
        step[0] = "load"
        doc = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(page)), "_blank", 0,
            (prop("FilterName", "HTML (StarWriter)"), prop("Hidden", True)))
        if doc is None:
            raise RuntimeError("LibreOffice could not read " + page)
        try:
            step[0] = "pictures"
            embed_pictures(ctx, doc)
            step[0] = "footer"
            add_footer(doc, credit)
            step[0] = "store"
            doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)),
                           (prop("FilterName", "MS Word 97"), prop("Overwrite", True)))
        finally:
            doc.close(True)
    finally:
        try:
            desktop.terminate()
        except DisposedException:
            pass  # it is already on its way out


def main(argv):
    if len(argv) != 7:
        sys.stderr.write("usage: report_word.py OFFICE PROFILE_URL PIPE PAGE TARGET CREDIT\n")
        return 2
    office_program, profile, pipe, page, target, credit = argv[1:]
    office = subprocess.Popen(
        [office_program, "-env:UserInstallation=" + profile, "--headless", "--invisible",
         "--norestore", "--nolockcheck", "--nologo", "--nodefault",
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    done = False
    step = ["connect"]
    try:
        context = connect(pipe, office)
        convert(context, page, target, credit, step)
        done = True
    except Exception as error:  # the caller shows the message; the office must end anyway
        message = getattr(error, "Message", "") or str(error)
        sys.stderr.write(message + "\n")
    finally:
        try:
            office.wait(timeout=30 if done else 5)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
    return 0 if done else EXIT_CODES[step[0]]


if __name__ == "__main__":
    sys.exit(main(sys.argv))
