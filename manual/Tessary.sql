-- The help file of the Tessary desktop program, built by Tessary itself (override mode: every
-- topic is documented by its tags alone). The topics stand in the order of the help contexts the
-- wizard opens: 1000, 2000, 2001, 2002, 2003, 3000, 4000, 5000.

/*
##BD_BEGIN
<p>The wizard leads you through four steps: choose a project, set its options, pick the SQL
files, and build the help file. On this first step you start a <b>New</b> project, <b>Load</b>
one of your recent projects from the list, or <b>Browse</b> for a saved project file
(<code>*.Tessary</code>).</p>
<p>Tessary reads your SQL scripts as text and never connects to a database. Every stored procedure
it finds becomes a page with its parameters, result sets, errors, called and calling procedures
and the documentation you wrote in its comments.</p>
##BD_END
##SA Help 2000 Locations
*/
CREATE PROCEDURE [Help 1000 Introduction] AS RETURN 0
GO

/*
##BD_BEGIN
<p><b>Source directory</b>: the folder that holds your SQL scripts (an absolute path).
Alternatively choose <b>Use external file list</b> and name a text file that lists one script per
line; lines starting with <code>--</code> are comments, relative lines are read below the source
directory.</p>
<p><b>Output directory</b> receives the pages and the compiled help file; it is created when it
does not exist. <b>Output filename</b> names the compiled file: <code>Sales</code> becomes
<code>Sales.chm</code>.</p>
<p>A file <code>Tessary.ini</code> in the source directory may add an overview, a notice for every
page, a default page header and applies-to groups.</p>
##BD_END
##SA Help 2001 Project options
*/
CREATE PROCEDURE [Help 2000 Locations] AS RETURN 0
GO

/*
##BD_BEGIN
<p><b>Launch compiled help</b> opens the result when the build is done. <b>Remove temporary
files</b> deletes the pages once they are compiled. <b>Modern MSDN layout</b> writes pages with a
banner and plain links; without it the classic layout is used.</p>
<p><b>Override mode</b> documents procedures from their comment tags only; a procedure that holds
<code>##NOV</code> is still analysed. <b>Case sensitive</b> treats names that differ in case as
different objects. <b>Spaces to expand tabs</b> sets how tabs are shown. <b>Include source
code</b> adds a source page per procedure, optionally coloured.</p>
##BD_END
##SA Help 2002 File types
*/
CREATE PROCEDURE [Help 2001 Project options] AS RETURN 0
GO

/*
##BD_BEGIN
<p>Tick the file types that hold your scripts (<code>.sql</code>, <code>.sp</code>,
<code>.ssq</code>, <code>.tsq</code>, <code>.txt</code>, <code>.db</code>, <code>.query</code>)
or enter a custom extension. <b>Look in sub folders</b> searches the whole tree below the source
directory.</p>
<p><b>Include all files meeting these criteria</b> documents every matching file without a
selection step; <b>Select the specific files to include</b> lets you tick files in the next
step.</p>
##BD_END
##SA Help 2003 SQL objects
*/
CREATE PROCEDURE [Help 2002 File types] AS RETURN 0
GO

/*
##BD_BEGIN
<p><b>Include RAISERROR events</b> lists the errors each procedure raises, with their
message, number, severity and state. <b>Use Enterprise Manager descriptions</b> takes the
<code>MS_Description</code> extended properties of procedures and parameters as their
descriptions.</p>
##BD_END
##SA Help 3000 Select files
*/
CREATE PROCEDURE [Help 2003 SQL objects] AS RETURN 0
GO

/*
##BD_BEGIN
<p>Tick the files to document. Ticking a folder ticks everything below it; each folder shows
how many of its files are selected. <b>Finish</b> builds the project once at least one file is
ticked.</p>
##BD_END
##SA Help 4000 Produce output
*/
CREATE PROCEDURE [Help 3000 Select files] AS RETURN 0
GO

/*
##BD_BEGIN
<p>While the project is built, the upper bar shows the whole run and the lower bar the file
being read; the estimate tells when the run should end. Closing the window asks whether to abort:
the run then stops after the current file and writes no output.</p>
##BD_END
##SA Help 5000 Completion
*/
CREATE PROCEDURE [Help 4000 Produce output] AS RETURN 0
GO

/*
##BD_BEGIN
<p>The help file is built. Choose to exit, to start with another project, to change the
options of this project, or to build it again with the same options. The project is saved beside
its scripts as a <code>.Tessary</code> file and appears in the recent projects list.</p>
##BD_END
##SA Help 1000 Introduction
*/
CREATE PROCEDURE [Help 5000 Completion] AS RETURN 0
GO
