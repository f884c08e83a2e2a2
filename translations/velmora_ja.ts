<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="ja_JP">
<context>
    <name>Autostart</name>
    <message>
        <source>ログイン時の起動を変更できませんでした: %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダを作成できません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Clock</name>
    <message>
        <source>クリックが時計を通り抜けるようになり、時計のメニューは開けなくなります。元に戻すには、次のコマンドを実行してください。
velmora --click-through=off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤を透かすには、コンポジットマネージャーが必要です。動いていないため、文字盤は不透明のままです。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClockMenu</name>
    <message>
        <source>針の色の変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤の色変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルの変更</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤を指定する</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オプション</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ログイン時に起動</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ログイン時に起動するプログラムが見つかりません。選ぶと、このプログラムを起動するように直します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>カレンダー</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClockWindow</name>
    <message>
        <source>%1時%2分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColourTable</name>
    <message>
        <source>白色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>青色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>緑色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黒色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色(暗)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灰色(明)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>濃緑色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>栗色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>濃紺色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>黄緑色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>紫色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>銀色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暗青緑色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>赤紫色</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>お好みの画像の上に針を描く、デスクトップのアナログ時計。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存された位置ではなく、プライマリ画面の左上に時計を表示します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ログイン時の起動を on (有効) または off (無効) にして終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この説明を表示して終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qt のオプションも含めた説明を表示して終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョンを表示して終了します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>書き込みエラー</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方は velmora --help で表示します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 と --%2 は同時に指定できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計の形を square (四角) か round (丸) にします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計の不透明度 (%) を 20 から 100 で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計を他のウィンドウの下に表示するかを on か off で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリックが時計を通り抜けるかを on か off で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計の大きさ (%) を 50 から 400 で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤の不透明度 (%) を 20 から 100 で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不明な引数です: %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--autostart には on か off を指定してください: %1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 には %2 を指定してください: %3。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写真の縦横比を保つかを on か off で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>針をなめらかに描くかを on か off で指定します。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialColourDialog</name>
    <message>
        <source>針の色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>適用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DisplayMenu</name>
    <message>
        <source>表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>形</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四角</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>丸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>他のウィンドウの下に表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>クリックを透過</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤の不透明度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写真の縦横比を保つ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>なめらかな針</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileLock</name>
    <message>
        <source>ロックファイル %1 はプロセス %2 (%3) が持っています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 は他のプロセスが持っています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 がフォルダーです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 がシンボリックリンクです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 が通常のファイルではありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（フォルダーに書き込めません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（フォルダーがありません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ロックファイル %1 を作成できません（%2）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HandColourDialog</name>
    <message>
        <source>針の色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>適用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HeifFile</name>
    <message>
        <source>%1 ファイルが壊れているか、途中で切れています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像が大きすぎます。読み込めるのは一辺 %1 ピクセルまでです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この %1 ファイルの形式には対応していません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 ファイルが大きすぎます（%2 MB）。読み込めるのは %3 MB までです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>この %1 ファイルは動画だけで、静止画を含んでいません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像が大きすぎます（%1 × %2 ピクセル）。読み込めるのは %3 メガピクセルまでです。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>オプション</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像サイズをフォームに合わせて表示する</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像の上に文字盤を出す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>針と文字盤の色を同じにする</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>針と文字盤を消す</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像の中央を表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>常に前に表示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒針を表示しない</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>オリジナルの文字盤を使う</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OriginalDialDialog</name>
    <message>
        <source>オリジナル文字盤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ファイルを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文字盤 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルの文字盤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>選択ファイルの消去</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureCache</name>
    <message>
        <source>通常のファイルではありません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureChooser</name>
    <message>
        <source>%1 画像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべての画像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>すべてのファイル</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureDecoder</name>
    <message>
        <source>画像が大きすぎます（%1 × %2 ピクセル）。表示できるのは 16384 × 16384 ピクセルまでです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像が空です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 画像はこの大きさ（%2 × %3 ピクセル）では読めません。この形式は全体を一度に読むため、%4 × %4 ピクセル相当までです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 画像が壊れているか、途中で切れています（%2）。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureKind</name>
    <message>
        <source>%1 画像が壊れているか、途中で切れています。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 画像を読むには %2 パッケージが必要です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 画像を読む部品（libheif による読み込み）が、この Velmora には組み込まれていません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 画像を読めるパッケージはありません。PNG や JPEG に変換してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像の形式がわかりません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureListDialog</name>
    <message>
        <source>画像ファイル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 1 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 2 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 3 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 4 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 5 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 6 を選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 1 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 2 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 3 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 4 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 5 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 6 の消去</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 1 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 2 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 3 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 4 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 5 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイル 6 にフォルダを選択</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureNotices</name>
    <message>
        <source>確認</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>指定されたファイルが存在しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画像ファイルを読み込めません。
%1
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>velmora: 時計を表示するディスプレイがありません（DISPLAY が設定されていません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: ディスプレイ %1 に接続できません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: Wayland で時計を表示するには qt6-wayland パッケージが必要です。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsKeeper</name>
    <message>
        <source>設定ファイルが通常のファイルではないため、保存しませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルが大きすぎるため、保存しませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定を保存できませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>&apos;%1&apos; のﾃﾞｰﾀ型が不正です</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルが通常のファイルではないため、読み込めませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>設定ファイルが大きすぎるため、読み込めませんでした。
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: %1 ロックせずに保存します。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>ロックファイル %1 を持つプロセス %2 が応答しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora (プロセス %1) がロックを持っていますが、応答しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>実行時フォルダーがありません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 の場所にフォルダーがあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 の場所にソケットではないファイルがあります。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（フォルダーに書き込めません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（フォルダーがありません）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 を作成できません（%2）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ソケット %1 のパスが長すぎます。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計にはわからない依頼です。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>時計は %1 を受け付けません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Velmora は既に起動しています。そちらを前面に出しました。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velmora は既に起動していますが、前面に出せませんでした。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: %1 ロックを使わずに起動します。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: 時計に変更を反映しました。%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: %1 二つ目の時計は起動しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: %1 時計が既に起動しているかを確かめられないため、起動しません。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>velmora: %1 後から起動した velmora は、この時計に依頼を伝えられません。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
