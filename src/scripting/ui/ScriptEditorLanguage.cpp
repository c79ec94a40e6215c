/*
 * Supplies the script editor with keyword lists and colours for Lua and Python. Each language is
 * one shared object, built on first use from the tables below, and Of picks between them by the
 * engine's name. SetKeywords and SetStyles then copy that data into an editor control, matching it
 * to the lexer by number: a keyword list by its position in the table, a colour by its style
 * constant. Neither of them selects the lexer in the editor, so the numbers have a meaning only
 * once the matching lexer is in use there.
 */
#include "scripting/ui/ScriptEditorLanguage.h"

#include "scripting/ScriptingBase.h"

#include <wx/stc/stc.h>

namespace
{
// A comma ends a keyword set; literals without one between them are joined by the compiler. That
// is why a broken line ends in a blank: "return " and "until" join as two words, but would read
// "returnuntil" without it. A lost comma would merge two sets and move the later ones down by one
// number. There are five sets here, numbered 0 to 4, and the styles below give keyword sets the
// same green, so moving a word between them does not change its colour.
const char* const kLuaKeywords[] = {
        "if elseif else then end do while nil true false in for and or function local not repeat return "
        "until",
        "assert collectgarbage dofile error _G getmetatable ipairs load loadfile next pairs pcall print "
        "rawequal rawget rawlen rawset select setmetatable tonumber tostring type _VERSION xpcall bit32 "
        "coroutine debug io math os package string table",
        "bit32.arshift bit32.band bit32.bnot bit32.bor bit32.btest bit32.bxor bit32.extract bit32.replace "
        "bit32.lrotate bit32.lshift bit32.rrotate bit32.rshift math.abs math.acos math.asin math.atan "
        "math.atan2 math.ceil math.cos math.cosh math.deg math.exp math.floor math.fmod math.frexp "
        "math.huge math.ldexp math.log math.max math.min math.modf math.pi math.pow math.rad math.random "
        "math.randomseed math.sin math.sinh math.sqrt math.tan math.tanh string.byte string.char "
        "string.dump string.find string.format string.gmatch string.gsub string.len string.lower "
        "string.match string.rep string.reverse string.sub string.upper table.concat table.insert "
        "table.pack table.remove table.sort table.unpack",
        "coroutine.create coroutine.resume coroutine.running coroutine.status coroutine.wrap "
        "coroutine.yield io.close io.flush io.input io.lines io.open io.output io.popen io.read "
        "io.tmpfile io.type io.write os.clock os.date os.difftime os.execute os.exit os.getenv os.remove "
        "os.rename os.setlocale os.time os.tmpname require package.config package.cpath package.loaded "
        "package.loadlib package.path package.preload package.searchers package.searchpath",
        "debug.debug debug.gethook debug.getinfo debug.getlocal debug.getmetatable debug.getregistry "
        "debug.getupvalue debug.getuservalue debug.sethook debug.setlocal debug.setmetatable "
        "debug.setupvalue debug.setuservalue debug.traceback debug.upvalueid debug.upvaluejoin",
};
// Two sets, laid out like the Lua table: set 0 holds the language's words, built-ins and
// exceptions, set 1 the names of modules. The lexer shows them in the WORD and WORD2 styles, which
// share one colour below. Words are matched whole and by case, so both exception and Exception are
// listed.
const char* const kPythonKeywords[] = {
        "and assert break class continue def del elif else except exec finally for from global if import "
        "in is lambda None not or pass print raise return try while yield __import__ abs basestring bool "
        "callable chr classmethod cmp compile complex delattr dict dir divmod enumerate eval execfile "
        "file filter float frozenset getattr globals hasattr hash help hex id input int isinstance "
        "issubclass iter len list locals long map max min object oct open ord pow property range "
        "raw_input reduce reload repr reversed round set setattr slice sorted staticmethod str sum super "
        "tuple type type unichr unicode vars xrange zip apply buffer coerce intern __dict__ Ellipsis "
        "False True NotImplemented __class__ __bases__ __name__ exception Exception StandardError "
        "ArithmeticError LookupError EnvironmentError AssertionError AttributeError EOFError "
        "FloatingPointError IOError ImportError IndexError KeyError KeyboardInterrupt MemoryError "
        "NameError NotImplementedError OSError OverflowError ReferenceError RuntimeError StopIteration "
        "SyntaxError SystemError SystemExit TypeError UnboundLocalError UnicodeError UnicodeEncodeError "
        "UnicodeDecodeError UnicodeTranslateError ValueError WindowsError ZeroDivisionError Warning "
        "UserWarning DeprecationWarning PendingDeprecationWarning SyntaxWarning RuntimeWarning "
        "FutureWarning",
        "sys gc weakref fpectl atexit types UserDict UserList UserString operator inspect traceback "
        "linecache pickle cPickle copy_reg shelve copy marshal warnings imp zipimport pkgutil "
        "modulefinder code codeop pprint repr new site user __builtin__ __main__ __future__ string re "
        "struct difflib fpformat StringIO cStringIO textwrap codecs encodings.idna unicodedata stringprep "
        "pydoc doctest unittest test test.test_support decimal math cmath random whrandom bisect "
        "collections heapq array sets itertools ConfigParser fileinput calendar cmd shlex os os.path "
        "dircache stat statcache statvfs filecmp subprocess popen2 datetime time sched mutex getpass "
        "curses curses.textpad curses.wrapper curses.ascii curses.panel getopt optparse tempfile errno "
        "glob fnmatch shutil locale gettext logging platform signal socket select thread threading "
        "dummy_thread dummy_threading Queue mmap anydbm dbhash whichdb bsddb dumbdbm zlib gzip bz2 "
        "zipfile tarfile readline rlcompleter posix pwd grp crypt dl dbm gdbm termios tty pty fcntl pipes "
        "posixfile resource nis syslog commands hotshot timeit webbrowser cgi cgitb urllib urllib2 "
        "httplib ftplib gopherlib poplib imaplib nntplib smtplib smtpd telnetlib urlparse SocketServer "
        "BaseHTTPServer SimpleHTTPServer CGIHTTPServer cookielib Cookie xmlrpclib SimpleXMLRPCServer "
        "DocXMLRPCServer asyncore asynchat formatter email email.Message email.Parser email.Generator "
        "email.Header email.Charset email.Encoders email.Errors email.Utils email.Iterators mailcap "
        "mailbox mhlib mimetools mimetypes MimeWriter mimify multifile rfc822 base64 binascii binhex "
        "quopri uu xdrlib netrc robotparser csv HTMLParser sgmllib htmllib htmlentitydefs "
        "xml.parsers.expat xml.dom xml.dom.minidom xml.dom.pulldom xml.sax xml.sax.handler "
        "xml.sax.saxutils xml.sax.xmlreader xmllib audioop imageop aifc sunau wave chunk colorsys rgbimg "
        "imghdr sndhdr ossaudiodev hmac md5 sha Tkinter Tix ScrolledText turtle parser symbol token "
        "keyword tokenize tabnanny pyclbr py_compile compileall dis pickletools distutils",
};

// Style numbers of the editor's Lua and Python lexers.
const std::vector<ScriptEditorLanguage::StyleColour> kLuaStyles{
    {wxSTC_LUA_DEFAULT, 0, 0, 0},        {wxSTC_LUA_COMMENT, 0, 160, 160},    {wxSTC_LUA_COMMENTLINE, 0, 160, 160},
    {wxSTC_LUA_COMMENTDOC, 0, 160, 160}, {wxSTC_LUA_NUMBER, 128, 128, 128},   {wxSTC_LUA_WORD, 0, 128, 0},
    {wxSTC_LUA_STRING, 255, 0, 0},       {wxSTC_LUA_CHARACTER, 255, 0, 0},    {wxSTC_LUA_PREPROCESSOR, 128, 128, 0},
    {wxSTC_LUA_OPERATOR, 255, 0, 0},     {wxSTC_LUA_IDENTIFIER, 0, 0, 160},   {wxSTC_LUA_STRINGEOL, 255, 0, 0},
    {wxSTC_LUA_WORD2, 0, 128, 0},        {wxSTC_LUA_WORD3, 0, 128, 0},        {wxSTC_LUA_WORD4, 0, 128, 0},
    {wxSTC_LUA_WORD5, 0, 128, 0},        {wxSTC_LUA_WORD6, 0, 128, 0},        {wxSTC_LUA_WORD7, 0, 128, 0},
    {wxSTC_LUA_WORD8, 0, 128, 0},        {wxSTC_LUA_LABEL, 0, 0, 0},
};

// Each entry is a style number followed by red, green and blue from 0 to 255: {wxSTC_P_NUMBER,
// 240, 0, 240} draws numbers in magenta. The order of entries does not matter as long as a style
// appears once; of two entries for one style, the later would win in SetStyles.
const std::vector<ScriptEditorLanguage::StyleColour> kPythonStyles{
    {wxSTC_P_DEFAULT, 0, 0, 0},         {wxSTC_P_COMMENTLINE, 160, 160, 160}, {wxSTC_P_NUMBER, 240, 0, 240},
    {wxSTC_P_STRING, 255, 0, 0},        {wxSTC_P_CHARACTER, 255, 0, 0},       {wxSTC_P_WORD, 0, 128, 0},
    {wxSTC_P_TRIPLE, 128, 0, 0},        {wxSTC_P_TRIPLEDOUBLE, 128, 0, 128},  {wxSTC_P_CLASSNAME, 0, 0, 0},
    {wxSTC_P_DEFNAME, 0, 160, 0},       {wxSTC_P_OPERATOR, 255, 0, 0},        {wxSTC_P_IDENTIFIER, 0, 0, 160},
    {wxSTC_P_COMMENTBLOCK, 128, 128, 255}, {wxSTC_P_STRINGEOL, 255, 0, 0},    {wxSTC_P_WORD2, 0, 128, 0},
    {wxSTC_P_DECORATOR, 0, 128, 0},
};
}

// The vector of keywords carries pointers and not the text itself, so the strings must outlive the
// object. The tables above meet this, being string literals that last for the whole program.
ScriptEditorLanguage::ScriptEditorLanguage(int lexerId, std::vector<const char*> keywords,
                                           std::vector<StyleColour> colours)
    : lexer(lexerId), keywordSets(std::move(keywords)), styles(std::move(colours))
{
}

// The object is built once, on the first call, and the reference stays valid until the program
// shuts down, so callers may keep it. The first call copies the style table, which is itself set
// up during static initialisation; calling this from another static object's constructor could
// come too early.
const ScriptEditorLanguage& ScriptEditorLanguage::Lua()
{
    // The braces hold a begin and an end pointer, not two keywords: neither converts to const
    // char*, so the vector's range constructor is chosen and copies all five sets.
    static const ScriptEditorLanguage lua(wxSTC_LEX_LUA, {std::begin(kLuaKeywords), std::end(kLuaKeywords)}, kLuaStyles);
    return lua;
}

const ScriptEditorLanguage& ScriptEditorLanguage::Python()
{
    // Here too the pair is a range over the table, so a set added to the table is picked up
    // without a change to this line.
    static const ScriptEditorLanguage python(wxSTC_LEX_PYTHON,
                                             {std::begin(kPythonKeywords), std::end(kPythonKeywords)}, kPythonStyles);
    return python;
}

const ScriptEditorLanguage& ScriptEditorLanguage::Of(const ScriptingBase& engine)
{
    // The comparison is exact and Lua is the fallback for every other name. Changing the name of
    // the Python engine would therefore give its scripts Lua keywords and colours without any
    // error.
    return engine.GetName() == "Python" ? Python() : Lua();
}

void ScriptEditorLanguage::SetKeywords(wxStyledTextCtrl* editor) const
{
    // The index is the lexer's set number, so the order of the table must follow the lexer. Sets
    // the language does not have are not cleared: Python writes 0 and 1 and leaves 2 to 4 alone.
    for (size_t set = 0; set < keywordSets.size(); ++set)
        editor->SetKeyWords(static_cast<int>(set), keywordSets[set]);
}

void ScriptEditorLanguage::SetStyles(wxStyledTextCtrl* editor, const wxFont& font) const
{
    // Only listed styles are changed, all with the same font; any other style keeps the look it
    // had.
    for (const StyleColour& style : styles)
        SetStyle(editor, style.style, font, wxColour(style.red, style.green, style.blue));
}

void ScriptEditorLanguage::SetStyle(wxStyledTextCtrl* editor, int style, const wxFont& font, const wxColour& colour)
{
    // Takes size, face, bold, italic and underline from the font, so such settings made earlier
    // for this style are replaced. The background is left as it is.
    editor->StyleSetFont(style, font);
    editor->StyleSetForeground(style, colour);
}
