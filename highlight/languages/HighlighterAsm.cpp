/*
 * Splits one line of x86 assembly into coloured tokens. The constructor fills a table that maps a
 * token's first character to a scanning routine, and loads the mnemonics into hash buckets.
 * NextToken then runs the routine for the character at run_, which sets tokenID_ and moves run_
 * past the token. Words take one more step: IdentProc hashes them with the same KeywordHash that
 * placed the mnemonics, so both sides must keep agreeing on the bucket. CreateASSM wraps the class
 * with its own choice of colours.
 */
#include "highlight/languages/HighlighterAsm.h"

#include <array>

#include "highlight/languages/Languages.h"

namespace quill {

namespace {

// The constructor and CreateASSM set this text and DefaultFilterStored compares against it, so the
// three have to share one constant.
constexpr const char* kFilter = "x86 Assembly Files (*.asm)|*.ASM";

// The mnemonics as they are loaded; the blank before "movs" only separates.
constexpr std::string_view kKeywords =
    "aaa,aad,aam,adc,add,and,arpl,bound,bsf,bsr,bswap,bt,btc,btr,bts,call,cbw,cdq,clc,cld,cli,"
    "clts,cmc,cmp,cmps,cmpsb,cmpsd,cmpsw,cmpxchg,cwd,cwde,daa,das,dec,div,emms,enter,f2xm1,fabs,"
    "fadd,faddp,fbld,fbstp,fchs,fclex,fcmovb,fcmovbe,fcmove,fcmovnb,fcmovnbe,fcmovne,fcmovnu,"
    "fcmovu,fcom,fcomi,fcomip,fcomp,fcompp,fcos,fdecstp,fdiv,fdivp,fdivr,fdivrp,femms,ffree,"
    "fiadd,ficom,ficomp,fidiv,fidivr,fild,fimul,fincstp,finit,fist,fistp,fisub,fisubr,fld,fld1,"
    "fldcw,fldenv,fldl2e,fldl2t,fldlg2,fldln2,fldpi,fldz,fmul,fmulp,fnclex,fninit,fnop,fnsave,"
    "fnstcw,fnstenv,fnstsw,fpatan,fprem1,fptan,frndint,frstor,fsave,fscale,fsin,fsincos,fsqrt,"
    "fst,fstcw,fstenv,fstp,fstsw,fsub,fsubp,fsubr,fsubrp,ftst,fucom,fucomi,fucomip,fucomp,"
    "fucompp,fwait,fxch,fxtract,fyl2xp1,hlt,idiv,imul,in,inc,ins,insb,insd,insw,int,into,invd,"
    "invlpg,iret,iretd,iretw,ja,jae,jb,jbe,jc,jcxz,je,jecxz,jg,jge,jl,jle,jmp,jna,jnae,jnb,jnbe,"
    "jnc,jne,jng,jnge,jnl,jnle,jno,jnp,jns,jnz,jo,jp,jpe,jpo,js,jz,lahf,lar,lds,lea,leave,les,"
    "lfs,lgdt,lgs,lidt,lldt,lmsw,lock,lods,lodsb,lodsd,lodsw,loop,loope,loopne,loopnz,loopz,lsl,"
    "lss,ltr,mov,movd,movq, movs,movsb,movsd,movsw,movsx,movzx,mul,neg,nop,not,or,out,outs,outsb,"
    "outsd,outsw,packssdw,packsswb,packuswb,paddb,paddd,paddsb,paddsw,paddusb,paddusw,paddw,pand,"
    "pandn,pavgusb,pcmpeqb,pcmpeqd,pcmpeqw,pcmpgtb,pcmpgtd,pcmpgtw,pf2id,pfacc,pfadd,pfcmpeq,"
    "pfcmpge,pfcmpgt,pfmax,pfmin,pfmul,pfrcp,pfrcpit1,pfrcpit2,pfrsqit1,pfrsqrt,pfsub,pfsubr,"
    "pi2fd,pmaddwd,pmulhrw,pmulhw,pmullw,pop,popa,popad,popaw,popf,popfd,popfw,por,prefetch,"
    "prefetchw,pslld,psllq,psllw,psrad,psraw,psrld,psrlq,psrlw,psubb,psubd,psubsb,psubsw,psubusb,"
    "psubusw,psubw,punpckhbw,punpckhdq,punpckhwd,punpcklbw,punpckldq,punpcklwd,push,pusha,pushad,"
    "pushaw,pushf,pushfd,pushfw,pxor,rcl,rcr,rep,repe,repne,repnz,repz,ret,rol,ror,sahf,sal,sar,"
    "sbb,scas,scasb,scasd,scasw,seta,setae,setb,setbe,setc,sete,setg,setge,setl,setle,setna,"
    "setnae,setnb,setnbe,setnc,setne,setng,setnge,setnl,setnle,setno,setnp,setns,setnz,seto,setp,"
    "setpo,sets,setz,sgdt,shl,shld,shr,shrd,sidt,sldt,smsw,stc,std,sti,stos,stosb,stosd,stosw,"
    "str,sub,test,verr,verw,wait,wbinvd,xadd,xchg,xlat,xlatb,xor";

// Both arrays are indexed by an unsigned byte, so 256 entries cover every possible index without a
// range check.
struct TAsmTables {
  std::array<bool, 256> identifier{};  // characters of an identifier
  std::array<int32_t, 256> value{};    // each character's contribution to the hash
};

TAsmTables MakeTables() {
  TAsmTables t;
  for (int c = 0; c < 256; ++c) {
    t.identifier[c] =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
    // Upper and lower case get the same value, which makes the hash blind to case: "MOV" and "mov"
    // both give 13, 15, 22. Digits follow the letters as 27 to 36. "_" belongs to an identifier
    // but keeps the value 0, so "_in" hashes like "in" and differs only in length.
    if (c >= 'A' && c <= 'Z')
      t.value[c] = c - 'A' + 1;
    else if (c >= 'a' && c <= 'z')
      t.value[c] = c - 'a' + 1;
    else if (c >= '0' && c <= '9')
      t.value[c] = c - '0' + 27;
  }
  return t;
}

// The constructor hashes every mnemonic through these tables, so they must be filled before the
// first highlighter is built.
const TAsmTables gTables = MakeTables();

const TCharSet& AsmIdentifierChars() {
  static const TCharSet set = Latin1WordChars("_");
  return set;
}

// Tests the characters after a number's first digit. "0FFh" is taken whole, but "x" is not
// accepted, so "0x1F" becomes the number "0" and the word "x1F".
bool IsNumberChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '.' ||
         c == 'H' || c == 'h';
}

const bool gRegistered = RegisterLanguage<TAsmHighlighter>("TAsmHighlighter");

}  // namespace

std::string_view TAsmHighlighter::KeywordList() {
  return kKeywords;
}

int TAsmHighlighter::KeywordHash(const char* word, int& length) {
  // Unsigned, so that a long identifier wraps instead of overflowing; only the low 10 bits
  // are kept.
  uint32_t h = 0;
  // Where char is signed, a byte above 127 would give a negative index without this cast.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(word);
  int i = 0;
  while (gTables.identifier[p[i]]) {
    // For "mov": 13, then 7 * 13 + 15 = 106, then 7 * 106 + 22 = 764, which is also the bucket.
    // "push" reaches 6658, and its low 10 bits give bucket 514. Wrapping at 32 bits leaves those
    // low bits unchanged.
    h = 7 * h + static_cast<uint32_t>(gTables.value[p[i]]);
    ++i;
  }
  length = i;
  return static_cast<int>(h & 1023u);
}

TAsmHighlighter::TAsmHighlighter() {
  (void)gRegistered;
  commentAttri_ = AddAttribute("Comment");
  commentAttri_->SetStyle(fsItalic);
  identifierAttri_ = AddAttribute("Identifier");
  keyAttri_ = AddAttribute("Reserved word");
  keyAttri_->SetStyle(fsBold);
  numberAttri_ = AddAttribute("Number");
  spaceAttri_ = AddAttribute("Space");
  stringAttri_ = AddAttribute("String");
  symbolAttri_ = AddAttribute("Symbol");

  // This general routine has to come first, because the calls below replace its entries for the
  // characters they name.
  DispatchLineChars(&TAsmHighlighter::IdentCharProc);
  Dispatch(";#", &TAsmHighlighter::CommentProc);
  Dispatch("/", &TAsmHighlighter::SlashProc);
  Dispatch("\"'", &TAsmHighlighter::LineStringProc);
  Dispatch("<", &TAsmHighlighter::LowerProc);
  Dispatch(">", &TAsmHighlighter::GreaterProc);
  Dispatch("&()*+-.:=^{}", &TAsmHighlighter::SymbolProc);
  DispatchIf([](int c) { return c >= '0' && c <= '9'; }, &TAsmHighlighter::NumberProc);
  DispatchIf([](int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; },
             &TAsmHighlighter::IdentProc);

  THashEntryList::ForEachKeyword(
      Key, kKeywords, AsmIdentifierChars(),
      [this](std::string_view word, int kind) { AddKeyword(word, kind); });
  BindAttributes();
  SetAttributeRoles({.comment = commentAttri_,
                     .identifier = identifierAttri_,
                     .keyword = keyAttri_,
                     .string = stringAttri_,
                     .whitespace = spaceAttri_,
                     .symbol = symbolAttri_});
  SetDefaultFilter(kFilter);
}

TAsmHighlighter::~TAsmHighlighter() {
  keywords_.Clear();
}

void TAsmHighlighter::AddKeyword(std::string_view word, int kind) {
  std::string text(word);  // NUL-terminated, so the hash stops at its end
  int length = 0;
  int bucket = KeywordHash(text.c_str(), length);
  // The bucket is computed beforehand because the move gives the text away to the entry, which the
  // list then owns.
  keywords_.Put(bucket, std::make_unique<THashEntry>(std::move(text), kind));
}

const TCharSet& TAsmHighlighter::IdentifierChars() const {
  return AsmIdentifierChars();
}

std::string TAsmHighlighter::SampleText() const {
  return "; copy a block of words\n"
         "start:  mov   esi, offset src   # source\n"
         "        mov   ecx, 0FFh\n"
         "        rep   movsw             // and go\n"
         "msg     db    'done', 0\n";
}

bool TAsmHighlighter::DefaultFilterStored() const {
  return DefaultFilter() != kFilter;
}

std::string_view TAsmHighlighter::TokenKindName(int kind) const {
  return PlainTokenKindName(kind);
}

THighlighterAttributes* TAsmHighlighter::TokenAttribute() const {
  return PlainTokenAttribute(*this, tokenID_);
}

void TAsmHighlighter::NextToken() {
  // Remembers the token's start before the routine moves run_; the token is the text between the
  // two.
  tokenPos_ = run_;
  // Words and blanks are most tokens: calling their routines directly lets them be inlined
  // and keeps the branch predictable; the table serves every other character.
  RunProc<&TAsmHighlighter::IdentProc, &TAsmHighlighter::SpaceProc>(procTable_[CharAt(run_)]);
}

void TAsmHighlighter::IdentProc() {
  // The identifier is the run the hash takes; the line's NUL terminator ends the run, and
  // an embedded NUL is no identifier character either.
  toIdent_ = line_.data() + run_;
  int bucket = KeywordHash(toIdent_, stringLen_);
  // The value table lets words be compared without regard to case. A word that matches no
  // mnemonic, such as "esi", gets Identifier.
  tokenID_ = keywords_.Lookup(bucket, toIdent_, stringLen_, gTables.value.data(), Identifier);
  // Every character dispatched here is an identifier character, so the length is at least 1 and
  // the scan moves on.
  run_ += stringLen_;
}

void TAsmHighlighter::NumberProc() {
  tokenID_ = Number;
  ++run_;
  while (IsNumberChar(CharAt(run_))) ++run_;
}

void TAsmHighlighter::CommentProc() {
  tokenID_ = Comment;
  ++run_;
  run_ = LineBreakFrom(run_);
}

void TAsmHighlighter::SlashProc() {
  ++run_;
  // At the end of the line this reads the NUL terminator, so a final "/" is a plain symbol.
  if (CharAt(run_) == '/') {
    tokenID_ = Comment;
    run_ = LineBreakFrom(run_);
  } else {
    tokenID_ = Symbol;
  }
}

void TAsmHighlighter::LowerProc() {
  tokenID_ = Symbol;
  ++run_;
  unsigned char c = CharAt(run_);
  // Takes "<=" and "<>" as one symbol, while "<<" gives two.
  if (c == '=' || c == '>') ++run_;
}

void TAsmHighlighter::GreaterProc() {
  tokenID_ = Symbol;
  ++run_;
  if (CharAt(run_) == '=') ++run_;
}

void TAsmHighlighter::SymbolProc() {
  tokenID_ = Symbol;
  ++run_;
}

// Commas and square brackets land here too, and "@data" becomes "@" and "data", both of kind
// Identifier.
void TAsmHighlighter::IdentCharProc() {
  tokenID_ = Identifier;
  ++run_;
}

// ---- the main window's assembler highlighter ---------------------------------------------

std::unique_ptr<TCustomHighlighter> CreateASSM() {
  auto h = std::make_unique<TAsmHighlighter>();
  // Only these four colours are chosen here; numbers, strings and blanks keep what the constructor
  // gave them.
  h->CommentAttri()->SetForeground(clGray);
  h->IdentifierAttri()->SetForeground(clMaroon);
  h->KeyAttri()->SetForeground(clBlue);
  h->SymbolAttri()->SetForeground(clTeal);
  h->SetDefaultFilter(kFilter);
  return h;
}

}  // namespace quill
