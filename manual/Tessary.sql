-- The manual of the Tessary desktop program, built by Tessary itself: each topic is the
-- description of one procedure (override mode, so only the tags count), written with the topic
-- template of this folder. The topics stand in the order of the help contexts the wizard opens
-- (1000, 2000, 2001, 2002, 2003, 3000, 4000, 5000), so their pages are 1_0.html to 8_0.html; the
-- reference topics follow. Tag names in the text are written with &#35; so they stay text.

/*
##BD_BEGIN
<p>The first step picks the project you work on. A project is a set of options (where the SQL
scripts are, which of them to read, where the output goes and how it looks) and the list of files
you selected. Tessary keeps each project in a project file, <code>NAME.Tessary</code>, beside its
scripts, and remembers the projects you used last.</p>
<dl>
<dt>Recent Projects</dt>
<dd>The projects you saved most recently, sorted by name; the one used last is shown. Press
<b>Load</b> to open it. The list holds up to ten projects; an administrator can change that with
the setting <code>MaxFileListCount</code>.</dd>
<dt>Browse</dt>
<dd>Opens a project file (<code>*.Tessary</code>) from anywhere, for example one a colleague
checked in beside the scripts.</dd>
<dt>New</dt>
<dd>Starts a new project from your last options, with an empty file name, source folder and file
list.</dd>
</dl>
<p>A project file that cannot be opened (missing, unreadable, or not a Tessary project file) is
reported, and you stay on this step with nothing changed. Closing Tessary here saves nothing.</p>
<p>You can also name a project file when you start the program: <code>tessary-gui
Sales.Tessary</code> opens it and goes straight to its options.</p>
<p>At start Tessary checks the components it needs (the help compiler, a help viewer, a web
browser, its support files). The check window appears only when something is missing; each row
says what was found or what to install. See <a href="9_0.html">The help compiler</a>.</p>
<p class="clsNext">Next: <a href="2_0.html">Step 2: Locations</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 1: Choose a project] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The first tab of the options says where the scripts are and where the help file goes.</p>
<dl>
<dt>Specify source directory</dt>
<dd>Read the scripts from a folder. <b>Source directory</b> is that folder; type it, or pick it
with the <b>...</b> button. The file types and the choice of files are set on the
<a href="4_0.html">File types</a> tab.</dd>
<dt>Use external file list</dt>
<dd>Read the scripts named in a text file instead, one per line, in the order given. Lines that
start with <code>--</code> and blank lines are skipped. A line that is not a full path is read
below the source directory. <b>External file list location</b> is the path of that text file.
There is no file selection step in this mode: press <b>Finish</b> to build.</dd>
<dt>Output directory</dt>
<dd>The folder that receives the help file and its pages. When it does not exist, Tessary offers
to create it; it must be a folder you can write to.</dd>
<dt>Output filename</dt>
<dd>The name of the help file: <code>Sales</code> becomes <code>Sales.chm</code>. It is a file
name only; the folder goes in <b>Output directory</b>. Another extension than <code>.chm</code>
is asked about, because help viewers open <code>.chm</code> files by default. The name also names
the project file: <code>Sales.chm</code> is saved as <code>Sales.Tessary</code> in the source
directory.</dd>
</dl>
<p>Locations are full paths, such as <code>/srv/sql</code>; <code>~/sql</code> means the folder
<code>sql</code> in your home folder. While a location cannot be used, a line under the boxes says
why, and <b>Next</b> and <b>Finish</b> stay disabled. <b>Enter</b> presses <b>Next</b>, or
<b>Finish</b> when there is no next step.</p>
<h2>The project's configuration file</h2>
<p>A file named <code>Tessary.ini</code> in the source directory adds to every page of the
project: an overview on the start page (<code>&#35;&#35;PR</code>), a notice at the foot of every
page (<code>&#35;&#35;CO</code>), a page header (<code>&#35;&#35;PPH</code>) and groups of
procedures with their descriptions (<code>&#35;&#35;AT</code>). This manual's own start page is
written that way.</p>
<p class="clsNext">Next: <a href="3_0.html">Step 2: Project options</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 2: Locations] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The second tab sets how the help file is made and what its pages show.</p>
<dl>
<dt>Launch compiled help</dt>
<dd>Opens the help file when the build is done, with <code>xdg-open</code> or the viewer named
by the setting <code>HelpViewer</code> (see <a href="10_0.html">Where files go</a>).</dd>
<dt>Remove temporary files</dt>
<dd>Deletes the pages, contents, index and project files once they are compiled, so that only the
<code>.chm</code> file stays. Leave it off to keep the pages, which read as a web site in any
browser.</dd>
<dt>Allow any user to modify output</dt>
<dd>Makes the help file readable and writable by every user of the machine, for a shared folder
that several people rebuild. It is available only where the administrator has allowed it (the
machine setting <code>ACL</code>).</dd>
<dt>Modern MSDN layout</dt>
<dd>Pages with a banner and plain links. Without it the classic layout is written, whose menus
only the Windows help viewer shows.</dd>
<dt>Override mode</dt>
<dd>Documents each procedure from its documentation comments alone, without analysing its code;
a procedure can ask to be analysed after all with the tag <code>&#35;&#35;NOV</code>.</dd>
</dl>
<h2>Source options</h2>
<dl>
<dt>Case sensitive</dt>
<dd>Names that differ only in letter case are different objects (for a case-sensitive
database).</dd>
<dt>Spaces to expand tabs</dt>
<dd>How many spaces replace a tab in the scripts, which matters for the source pages. The list
shows 1 to 6; a tab becomes one space fewer than the number shown, and at least one.</dd>
<dt>Include source code</dt>
<dd>Writes a source page for every procedure, linked from its page.</dd>
<dt>Colorize source code</dt>
<dd>Colours keywords, strings and comments on the source pages; it is available while
<b>Include source code</b> is ticked.</dd>
<dt>Show source filename in output</dt>
<dd>Every procedure page names the script file it was read from.</dd>
</dl>
<p class="clsNext">Next: <a href="4_0.html">Step 2: File types</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 2: Project options] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The third tab says which files of the source directory are scripts, and whether you pick them
one by one.</p>
<dl>
<dt>Included file types</dt>
<dd>Tick the extensions your scripts use: <code>.sql</code>, <code>.sp</code>, <code>.ssq</code>,
<code>.tsq</code>, <code>.txt</code>, <code>.db</code>, <code>.query</code>. <b>Custom</b> adds
one more, such as <code>prc</code> (with or without its dot). Letter case does not matter.</dd>
<dt>Look in sub folders</dt>
<dd>Searches every folder below the source directory too.</dd>
<dt>Include all files meeting these criteria</dt>
<dd>Documents every matching file; there is no file selection step, so press <b>Finish</b> to
build. When no file matches, Tessary says so and brings you back here.</dd>
<dt>Select the specific files to include</dt>
<dd>Lets you tick the files on the next step, <a href="6_0.html">Select the files</a>.</dd>
</dl>
<p>Changing the file types, the custom extension or <b>Look in sub folders</b> empties the
selection, since the tree of files changes with them.</p>
<p class="clsNext">Next: <a href="5_0.html">Step 2: SQL objects</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 2: File types] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The fourth tab chooses what the analysis adds to each procedure's page.</p>
<dl>
<dt>Include RAISERROR events</dt>
<dd>Lists the errors a procedure raises with <code>RAISERROR</code>: message or message number,
severity and state.</dd>
<dt>Use Enterprise Manager descriptions, where available</dt>
<dd>Takes the <code>MS_Description</code> extended properties that the scripts set with
<code>sp_addextendedproperty</code> as the descriptions of procedures and parameters, and of
tables, views, functions, table types and their columns and parameters.</dd>
<dt>Objects to document</dt>
<dd>The kinds of objects that get pages: stored procedures, functions, views, triggers, tables
and table types. Each object's page links both ways to the objects and procedures that use it;
the tables of each schema are drawn with their foreign keys. A project saved before this choice
existed documents stored procedures only, as it always did.</dd>
</dl>
<p>Whatever you choose here, the documentation comments in the scripts (the tags that describe a
procedure, its parameters, result sets and examples) are always read.</p>
<p class="clsNext">Next: <a href="6_0.html">Step 3: Select the files</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 2: SQL objects] AS RETURN 0
GO

/*
##BD_BEGIN
<p>This step shows the source directory as a tree of the files that match the file types. Tick
the files to document. Ticking a folder ticks everything below it, and a folder is ticked when all
its files are; each folder shows how many of its files are selected, as in
<code>sql ( 3 of 12 files selected )</code>.</p>
<p>When the folder holds no matching file, a line above the tree says so and names the file types
looked for: go <b>Back</b> to change the folder or the types. <b>Finish</b> builds the help file
once at least one file is ticked.</p>
<p>The files you build with are saved in the project file, and are ticked again the next time you
open the project.</p>
<p class="clsNext">Next: <a href="7_0.html">Step 4: Build the help file</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 3: Select the files] AS RETURN 0
GO

/*
##BD_BEGIN
<p>Press <b>Finish</b> to build. The upper bar shows the whole build; the lower bar the file being
read. <b>Est. Finish</b> is when the build should end, from the time it has taken so far.</p>
<p>The build reads every script and analyses its procedures first, then writes a page for each
procedure, the contents, the index, the start and summary pages, and finally compiles them into
the help file with the <a href="9_0.html">help compiler</a>, which takes most of the time of a
large build. While it runs, the lower bar moves back and forth, the line above it shows what the
compiler reports, and the estimate counts on the time it is expected to take.</p>
<dl>
<dt>Stopping a build</dt>
<dd><b>Cancel</b> or closing the window asks whether to stop. While the scripts are read, the build
stops after the current file and writes nothing; while the help compiler runs, the compiler is
stopped and no help file is written. Writing the pages takes a moment and cannot be interrupted.</dd>
<dt>A script that cannot be read</dt>
<dd>Tessary says which file or statement failed and asks whether to go on with the next one.</dd>
<dt>A help file that is open or read-only</dt>
<dd>Tessary cannot replace it: close it in the viewer and press <b>Retry</b>, press
<b>Ignore</b> to build anyway, or <b>Abort</b> to stop.</dd>
<dt>A build that fails</dt>
<dd>The message says what the build was doing and why it failed, and names the log file with the
details. Press <b>Back</b> to change the settings, or <b>Finish</b> to try again.</dd>
</dl>
<p class="clsNext">Next: <a href="8_0.html">Step 5: After the build</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 4: Build the help file] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The help file is built. Choose what to do next and press the button beside <b>Cancel</b>:</p>
<dl>
<dt>Exit Tessary</dt>
<dd>Saves the project and closes the program.</dd>
<dt>Select a different project, or define a new project</dt>
<dd>Saves the project and goes back to <a href="1_0.html">the first step</a>.</dd>
<dt>Reload the current project and change project options</dt>
<dd>Goes back to the <a href="2_0.html">options</a> of this project.</dd>
<dt>Rerun the current project with all current processing options</dt>
<dd>Builds again with the same options and files, for example after the scripts changed.</dd>
</dl>
<p>The project is saved as <code>NAME.Tessary</code> in its source directory and heads the list
of recent projects. The same project builds from the command line with <code>tessary build
NAME.Tessary</code>.</p>
<p class="clsNext">See also: <a href="10_0.html">Where files go</a></p>
##BD_END
*/
CREATE PROCEDURE [Step 5: After the build] AS RETURN 0
GO

/*
##BD_BEGIN
<p>Tessary writes the pages itself, but a help compiler turns them into the one
<code>.chm</code> file. On Linux that is <code>chmcmd</code>, part of the Free Pascal utilities.
To install it on Debian or Ubuntu:</p>
<p><code>sudo apt install fp-utils</code></p>
<p>Tessary finds the compiler in the folder named by the setting <code>InstallDir</code> under
<code>Software\Microsoft\HTML Help Workshop</code>, and otherwise on your <code>PATH</code>. It looks
once, when the program starts; the start-up check shows where it was found.</p>
<h2>Without the compiler</h2>
<p>A build still reads every script and writes every page, the contents, the index and the help
project; it only cannot compile them. Tessary says so, names the package to install, keeps the
pages even when <b>Remove temporary files</b> is ticked, and removes the help file of an earlier
build, so that an old <code>.chm</code> never passes for a current one. The command line,
<code>tessary build</code>, ends such a build with exit status 1.
Open <code>default.html</code> in the output directory to read the pages in a browser, or install
the compiler and press <b>Rerun</b>.</p>
<h2>Reading a help file</h2>
<p>A <code>.chm</code> file opens with the program your desktop chooses for it
(<code>xdg-open</code>), for example a CHM viewer such as <code>xchm</code>. F1 in Tessary opens
this manual's pages in your web browser.</p>
<p class="clsNext">See also: <a href="10_0.html">Where files go</a></p>
##BD_END
*/
CREATE PROCEDURE [The help compiler] AS RETURN 0
GO

/*
##BD_BEGIN
<h2>In the output directory</h2>
<dl>
<dt><code>Sales.chm</code></dt>
<dd>The help file, named by <b>Output filename</b>.</dd>
<dt><code>1_0.html</code>, <code>2_0.html</code>, ...</dt>
<dd>One page per procedure, numbered in the order the procedures were read; with
<code>_EX.html</code> the example page and with <code>_src.html</code> the source page of a
procedure.</dd>
<dt><code>default.html</code> and <code>*_at.html</code></dt>
<dd>The start page and the summary pages of each category (returns data, modifies data, ...) and
group.</dd>
<dt><code>fn_1.html</code>, <code>vw_2.html</code>, <code>tr_3.html</code>, <code>tb_4.html</code>,
<code>tt_5.html</code>, ...</dt>
<dd>One page per function, view, trigger, table and table type.</dd>
<dt><code>functions.html</code>, <code>views.html</code>, <code>triggers.html</code>,
<code>tables.html</code>, <code>table-types.html</code></dt>
<dd>The summary page of each kind of object; the tables' page shows the drawings of the schemas
(<code>schema_dbo.svg</code>, ...).</dd>
<dt><code>Sales.chm.hhc</code>, <code>Sales.chm.hhk</code>, <code>Sales.hhp</code></dt>
<dd>The contents, the index and the help project that the compiler reads.</dd>
<dt><code>stylesheet.css</code>, <code>doc.js</code></dt>
<dd>The look of the pages; a <code>doc.js</code> in the source directory takes the place of the
installed one.</dd>
</dl>
<p>With <b>Remove temporary files</b> everything but the help file is deleted after compiling.</p>
<h2>Beside the scripts</h2>
<p>The project file <code>Sales.Tessary</code> is saved in the source directory, so it can be kept
with the scripts in version control; <code>Tessary.ini</code> there holds the project's
overview, notice, page header and groups.</p>
<h2>In your home folder and on the machine</h2>
<dl>
<dt><code>~/.config/tessary/settings.json</code></dt>
<dd>Your last options, restored at start. The value <code>HelpViewer</code> under the key
<code>SOFTWARE\Morvane\Tessary</code> names the program that opens help files instead of
<code>xdg-open</code>.</dd>
<dt><code>/etc/tessary/settings.json</code></dt>
<dd>Defaults an administrator sets for every user: the same options, <code>MaxFileListCount</code>,
<code>ACL</code> and <code>ErrorLevel</code>, which adds detail to the log.</dd>
<dt><code>~/.local/share/tessary/History.ini</code></dt>
<dd>The list of recent projects.</dd>
<dt><code>~/.local/state/tessary/tessary-gui.log</code></dt>
<dd>The log of every build of the desktop program (the command line writes
<code>tessary.log</code> beside it); a failed build's message names it.</dd>
</dl>
<p>The folders in your home folder follow <code>XDG_CONFIG_HOME</code>, <code>XDG_DATA_HOME</code>
and <code>XDG_STATE_HOME</code> when they are set. <code>tessary check</code> prints where each of
these files is on your machine.</p>
<p class="clsNext">Back to the <a href="default.html">start page</a></p>
##BD_END
*/
CREATE PROCEDURE [Where files go] AS RETURN 0
GO
